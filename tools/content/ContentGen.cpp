// vortan_content_gen: makes the factory wave data and sample tables.
//   vortan_content_gen <manifest> <generated-source-folder> <resource-folder>
//   vortan_content_gen --install <resource-folder>   (copies the files to the wave data folder)

#include "tools/content/ContentBuilder.h"
#include "tools/content/ContentCache.h"
#include "tools/content/ContentInstall.h"

#include "plugin/WaveDataPaths.h"

#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace
{

using namespace zorv::vortan;

// Replaces the whole file, in binary mode so no byte is translated. The one check after the write
// covers a failed open too, since writing to a stream that never opened leaves it failed.
void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

int generate(const std::filesystem::path& manifest, const std::filesystem::path& sources,
             const std::filesystem::path& resources)
{
    std::ifstream in(manifest);
    if (!in) throw std::runtime_error("cannot read " + manifest.string());
    std::ostringstream text;
    // The whole manifest is held as text because it serves twice: for the cache key and as the
    // input of the build.
    text << in.rdbuf();
    std::filesystem::create_directories(sources);
    std::filesystem::create_directories(resources);
    // The order is a contract: the two sources take places 0 and 1, the wave data files follow
    // from 2 in the order of their names. The writes below index by it, and the cache restores and
    // keeps this same list.
    std::vector<std::filesystem::path> outputs = {sources / "SampleTableData.cpp", sources / "ContentTestData.cpp"};
    for (std::string_view name : kWaveDataFileNames) outputs.push_back(resources / name);

    const auto cache = content::contentCacheFolder();
    const std::string key = cache ? content::contentCacheKey(text.str()) : std::string{};
    // Without a cache folder the key stays empty and is not used, so the content is built anew.
    if (cache && content::restoreContent(*cache, key, outputs))
    {
        std::cout << "vortan_content_gen: the content this generator made before from the same manifest and "
                     "SoundFont, from "
                  << (*cache / key).string() << "\n";
        return 0;
    }
    const auto content = content::buildContent(text.str());
    writeFile(outputs[0], content::tableSource(content));
    writeFile(outputs[1], content::testDataSource(content));
    const auto files = content::waveDataFiles(content.waveMemory);
    for (size_t i = 0; i < files.size(); ++i)
        writeFile(outputs[2 + i], std::string(files[i].begin(), files[i].end()));
    // Comes after the writes, since the cache is handed paths, not bytes. A failure here is only
    // reported: the outputs are already in place, so the run still succeeds.
    if (cache && !content::keepContent(*cache, key, outputs))
        std::cout << "vortan_content_gen: " << cache->string() << " cannot keep the content for the next build\n";
    // Word counts in millions with two decimals: 1234567 gives 1.23.
    const auto mega = [](size_t words)
    {
        std::ostringstream figure;
        figure << std::fixed << std::setprecision(2) << static_cast<double>(words) / 1e6;
        return figure.str();
    };
    std::cout << "vortan_content_gen: " << content.distinctSamples << " samples, "
              << content.waveMemory.size() * 2 / 1024 << " KiB of wave data; wave memory "
              << mega(content.waveMemory.size()) << " of " << mega(content.waveMemoryLimit)
              << " M words, drums " << mega(content.sampledDrumWords) << " M sampled and "
              << mega(content.synthesisedDrumWords) << " M synthesised\n";
    return 0;
}

} // namespace

// Exit codes: 0 when done, 1 when the work failed, 2 for a wrong number of arguments.
int main(int argc, char** argv)
{
    try
    {
        if (argc == 3 && std::string(argv[1]) == "--install")
        {
            std::string error;
            if (!content::installWaveData(argv[2], error))
            {
                std::cerr << error << "\n";
                return 1;
            }
            std::cout << "Installed the wave data files in " << waveDataFolder().string() << "\n";
            return 0;
        }
        if (argc != 4)
        {
            std::cerr << "usage: vortan_content_gen <manifest> <source-folder> <resource-folder>\n"
                         "       vortan_content_gen --install <resource-folder>\n";
            return 2;
        }
        return generate(argv[1], argv[2], argv[3]);
    }
    catch (const std::exception& e)
    {
        // Failures thrown while reading, building or writing end here as one message.
        std::cerr << "vortan_content_gen: " << e.what() << "\n";
        return 1;
    }
}

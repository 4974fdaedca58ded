#pragma once

// The programs and combinations of a PCG bank file turned into user presets. A private engine
// that never plays holds the file's banks; each chosen entry is selected there, its values are
// read and written as a .patch file into USER-A .. USER-D, and the library entry of that slot is
// replaced. The instrument's own engine is never touched.

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zorv::vortan
{

class VortanLibrary;
class ProgramManager;

/** One program or combination of the file and what to do with it. */
struct PcgImportRow
{
    bool selected = true;
    juce::String name; // 16 characters, trailing blanks kept
    int category = 0;
    size_t destinationBank = 0;   // USER-A .. USER-D
    size_t destinationNumber = 0; // 0 .. 127
    bool isProgram = true;
    size_t sourceBank = 0;   // 0 .. 4 of the file
    size_t sourceNumber = 0; // 0 .. 127
};

/** One vector of rows per bank of the file. */
using PcgImportRows = std::array<std::vector<PcgImportRow>, 5>;

class PcgImportSource
{
public:
    /** Files above this size are no bank files: they are not read. */
    static constexpr int64_t kMaxFileBytes = 64 * 1024 * 1024;

    PcgImportSource(const uint8_t* waveData, size_t waveBytes, ProgramManager* library);
    ~PcgImportSource();

    PcgImportSource(const PcgImportSource&) = delete;
    PcgImportSource& operator=(const PcgImportSource&) = delete;

    /** Reads the file's banks into the private engine. False (no rows) when it cannot be read,
        is too large or is no complete bank image. */
    bool loadFile(const juce::File& file);
    void listPrograms(PcgImportRows& programs, PcgImportRows& combinations);
    void setUserSampleNames(const std::vector<juce::String>& names) { userSampleNames = names; }

    /** Writes a selected row as a user preset and updates the library (on the message thread).
        Raises std::runtime_error naming the file when the destination is no user slot or the
        file cannot be written. */
    void writeUserProgram(const PcgImportRow& row);

    /** The file a row is written to, under the library's user folder. Raises when the destination is no user slot. */
    juce::File destinationFile(const PcgImportRow& row) const;

    /** The document writeUserProgram writes for a row (selects its source first). */
    juce::String buildDocument(const PcgImportRow& row);

    /** The private engine that holds the file's banks. */
    VortanLibrary& getEngine() { return *engine; }

private:
    std::string buildDspSettingsText();
    juce::var buildTimbres();
    juce::String userSampleName(int64_t oscillatorStart, int mode);
    void updateLibrary(const PcgImportRow& row, const juce::File& file);

    std::unique_ptr<VortanLibrary> engine;
    ProgramManager* library = nullptr;
    std::vector<juce::String> userSampleNames;
    std::array<uint32_t, 5> programCounts{};
    std::array<uint32_t, 5> combinationCounts{};
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

/** The name bytes as text: anything outside the printable ASCII range becomes '?'. */
juce::String printableName(const std::string& bytes);

} // namespace zorv::vortan

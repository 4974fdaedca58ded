// Copy and paste of programs, oscillators, timbres and timbres' oscillators.

#include "PresetTestSupport.h"

namespace zorv::vortan
{
namespace
{

using namespace test;

/** Gives every parameter of the range a value of its own, distinct from the destination's. */
void scatter(bool combi, int first, int last, int salt)
{
    auto& processor = sharedProcessor();
    for (int index = first; index <= last; ++index)
    {
        DSPParameterVortan* p = combi ? processor.getCombinationParameter(index) : processor.getProgramParameter(index);
        const int span = static_cast<int>(p->getMaxValue() - p->getMinValue());
        // A parameter with a single possible value has nothing to vary.
        if (span <= 0) continue;
        // The remainder keeps the value inside the range: index 135 with salt 1 in 0..127 gives
        // 946 % 128 = 50. The next salt gives 51, so scattering the same parameter again with it
        // changes its value.
        setPlain(*p, p->getMinValue() + static_cast<float>((index * 7 + salt) % (span + 1)));
    }
}

float plainOf(bool combi, int index)
{
    auto& processor = sharedProcessor();
    return (combi ? processor.getCombinationParameter(index) : processor.getProgramParameter(index))->getPlainValue();
}

// One row of the table: `copy` runs after the source range has been scattered, `paste` after the
// target range has, and then source index sourceFirst + k is compared with target index
// targetFirst + k for every k below count.
struct PasteCase
{
    const char* name;
    bool fromCombi;
    int sourceFirst; // first copied index and the count compared
    int count;
    bool toCombi;
    int targetFirst;
    std::function<ProgramParameterBlock(ProgramManager&)> copy;
    std::function<void(ProgramManager&, const ProgramParameterBlock&)> paste;
    int untouchedFirst; // a range of the target that must not change (count 15), -1 for none
};

TEST(CopyPaste, IndexTablesFromAndIntoEachKind)
{
    ProgramManager& manager = programManager();
    // A timbre's block repeats the program's layout, so program index p lies at the block's start
    // plus p. The oscillators take 176 indices each, from 135 and from 311, and the whole-program
    // rows begin at 15.
    const int s2 = ProgramManager::getTimbreBlockStart(2), s3 = ProgramManager::getTimbreBlockStart(3),
              s1 = ProgramManager::getTimbreBlockStart(1), s0 = ProgramManager::getTimbreBlockStart(0);
    const PasteCase cases[] = {
        {"program oscillator 1 into timbre 3 oscillator 2", false, 135, 176, true, s2 + 311,
         [](ProgramManager& m) { return m.copyProgramOscillator(0); },
         [](ProgramManager& m, const ProgramParameterBlock& b) { m.pasteCombiTimbre(b, 2, 1); }, -1},
        {"program into timbre 1", false, 15, 5575, true, s0 + 15, [](ProgramManager& m) { return m.copyProgram(); },
         [](ProgramManager& m, const ProgramParameterBlock& b) { m.pasteCombiTimbre(b, 0, 0); }, s0},
        {"timbre 4 into program", true, s3 + 15, 5575, false, 15, [](ProgramManager& m) { return m.copyCombiTimbre(3); },
         [](ProgramManager& m, const ProgramParameterBlock& b) { m.pasteProgram(b, 0); }, 0},
        {"timbre 2 oscillator 1 into program oscillator 2", true, s1 + 135, 176, false, 311,
         [](ProgramManager& m) { return m.copyCombiTimbreOscillator(1, 0); },
         [](ProgramManager& m, const ProgramParameterBlock& b) { m.pasteProgram(b, 1); }, -1},
        {"timbre 4 oscillator 2 into timbre 3 oscillator 1", true, s3 + 311, 176, true, s2 + 135,
         [](ProgramManager& m) { return m.copyCombiTimbreOscillator(3, 1); },
         [](ProgramManager& m, const ProgramParameterBlock& b) { m.pasteCombiTimbre(b, 2, 0); }, -1},
    };
    int salt = 1;
    for (const PasteCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Selected before anything is scattered, so that loading a preset cannot replace the
        // values under comparison.
        manager.selectProgram(c.toCombi ? "Combi" : "Program", "INT-A", 0);
        scatter(c.fromCombi, c.sourceFirst, c.sourceFirst + c.count - 1, salt++);
        std::vector<float> untouched;
        // Covers the 15 indices in front of the pasted range, which a whole-program paste has to
        // leave alone.
        if (c.untouchedFirst >= 0)
            for (int i = 0; i < 15; ++i) untouched.push_back(plainOf(c.toCombi, c.untouchedFirst + i));
        const ProgramParameterBlock block = c.copy(manager);
        // Scattered after the copy and with another salt, so that the target's agreement with the
        // source comes from the paste and not from values that were there before.
        scatter(c.toCombi, c.targetFirst, c.targetFirst + c.count - 1, salt++);
        RecordingListener listener;
        // Listens during the paste alone, so selecting and scattering are not counted. A paste
        // must notify once as a whole, not once for each parameter.
        manager.addListener(&listener);
        c.paste(manager, block);
        manager.removeListener(&listener);
        EXPECT_EQ(listener.count("changed"), 1);
        int differing = 0;
        for (int k = 0; k < c.count; ++k)
        {
            // Plain values travel unchanged and are clamped where the target's range is smaller.
            auto& processor = sharedProcessor();
            const DSPParameterVortan* target = c.toCombi ? processor.getCombinationParameter(c.targetFirst + k)
                                                         : processor.getProgramParameter(c.targetFirst + k);
            // A source value of 100 pasted into a range of 0..99 is expected to arrive as 99.
            const float expected =
                std::clamp(plainOf(c.fromCombi, c.sourceFirst + k), target->getMinValue(), target->getMaxValue());
            // Counts every mismatch but describes only the first three, so a shifted index table
            // does not flood the log with thousands of lines.
            if (plainOf(c.toCombi, c.targetFirst + k) != expected && ++differing < 4)
                ADD_FAILURE() << "offset " << k << ": " << plainOf(c.toCombi, c.targetFirst + k) << " != " << expected;
        }
        EXPECT_EQ(differing, 0);
        for (size_t i = 0; i < untouched.size(); ++i)
            EXPECT_EQ(plainOf(c.toCombi, c.untouchedFirst + static_cast<int>(i)), untouched[i]) << i;
    }
}

TEST(CopyPaste, BlocksCarryTheirOriginAndAnEmptyBlockChangesNothing)
{
    ProgramManager& manager = programManager();
    manager.selectProgram("Program", "INT-C", 12);
    const ProgramParameterBlock program = manager.copyProgram();
    EXPECT_EQ(program.kind, 1);
    // Joined into one string, so a single comparison covers name, bank and number.
    EXPECT_EQ(program.name + program.bank + juce::String(program.number),
              manager.getCurrentProgram()->name + "INT-C12");
    // These are the 5575 values compared above plus the 15 in front of them.
    EXPECT_EQ(program.values.size(), 5590u);
    EXPECT_EQ(manager.copyProgramOscillator(1).values.size(), 176u);
    // Keys count from the start of the timbre's block and not from the start of the combination.
    // That is what lets a block be pasted into another timbre or into a program.
    EXPECT_EQ(manager.copyCombiTimbre(4).values.begin()->first, 15);
    EXPECT_EQ(manager.copyCombiTimbreOscillator(4, 1).kind, 2);
    // Timbres are numbered 0 to 7, so 8 yields a block of kind 0, with nothing to paste.
    EXPECT_EQ(manager.copyCombiTimbre(8).kind, 0);

    // A whole block renames the timbre's reference.
    manager.pasteCombiTimbre(program, 6, 0);
    EXPECT_EQ(manager.getCombiTimbreProgram(6).bankName, "INT-C");
    EXPECT_EQ(manager.getCombiTimbreProgram(6).programNumber, 12);
    // Copying the timbre now reports the origin it took over from the pasted program.
    EXPECT_EQ(manager.copyCombiTimbre(6).bank, "INT-C");

    const float before = plainOf(false, 400);
    RecordingListener listener;
    manager.addListener(&listener);
    ProgramParameterBlock empty;
    // The block has a value but was given no kind. A paste that looked at the values alone would
    // change parameter 400, which lies in the second oscillator's range.
    empty.values[400] = before + 1;
    for (int oscillator : {0, 1, 2}) manager.pasteProgram(empty, oscillator);
    manager.pasteCombiTimbre(empty, 1, 0);
    // A valid block this time, but with targets that do not exist: a third oscillator and a ninth
    // timbre.
    ProgramParameterBlock oscillatorBlock = manager.copyProgramOscillator(0);
    manager.pasteProgram(oscillatorBlock, 2);
    manager.pasteCombiTimbre(oscillatorBlock, 8, 0);
    manager.removeListener(&listener);
    // A paste that is turned down must not notify listeners either.
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(plainOf(false, 400), before);
}

} // namespace
} // namespace zorv::vortan

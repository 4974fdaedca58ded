#pragma once

// What the product editor asks of the panels a script creates and then registers with it:
// the two write dialogs (opened by "write_prog" and "write_combi", closed on every UI state
// change) and the combination-timbre browser (pointed at a timbre). A registered component
// that does not take the hook is still shown and hidden; the editor only needs these calls.

namespace zorv::vortan
{

class EditorSaveDialog
{
public:
    virtual ~EditorSaveDialog() = default;
    /** Prepares the dialog from the library's current entry and shows it in front. */
    virtual void open() = 0;
    /** Hides the dialog. */
    virtual void close() = 0;
};

class EditorTimbreTarget
{
public:
    virtual ~EditorTimbreTarget() = default;
    /** The combination timbre (0 to 7) a chosen program is loaded into. */
    virtual void setTargetTimbre(int timbre) = 0;
};

} // namespace zorv::vortan

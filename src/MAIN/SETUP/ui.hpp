#ifndef PELOMARIX_MAIN_SETUP_UI_HPP
#define PELOMARIX_MAIN_SETUP_UI_HPP

// The window layer of the installer: one main window with child controls
// identified by number, a message loop, message boxes and the open-file
// dialog. The style and flag values are the standard window-system values.

#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dravik {
namespace setup {

enum : unsigned {
    WS_OVERLAPPEDWINDOW = 0x00CF0000u,
    WS_CHILD = 0x40000000u,
    WS_VISIBLE = 0x10000000u,
    WS_GROUP = 0x00020000u,
    WS_HSCROLL = 0x00100000u,
    BS_PUSHBUTTON = 0x0u,
    BS_RADIOBUTTON = 0x4u,
    ES_AUTOHSCROLL = 0x80u,
    WS_EX_CLIENTEDGE = 0x200u,
    MB_ICONERROR = 0x10u,
    MB_ICONEXCLAMATION = 0x30u,
    OFN_HIDEREADONLY = 0x4u,
    OFN_FILEMUSTEXIST = 0x1000u,
    OFN_EXPLORER = 0x80000u
};

struct rect {
    int x, y, w, h;
};

struct event {
    enum kind { create, size, close, destroy, command, quit } k = quit;
    int id = 0;  // command: the control id
    int w = 0;   // size: client width and height; quit: the exit code
    int h = 0;
};

struct fileDialog {
    std::vector<std::pair<std::string, std::string>> filters;  // description, pattern
    std::string defaultExtension;
    std::string initialDir;
    unsigned flags = 0;
};

class ui {
public:
    virtual ~ui() = default;
    virtual bool registerClass(const std::string& name) = 0;
    // Creates the main window; its creation event comes first from nextEvent.
    virtual bool createMainWindow(const std::string& title, unsigned style, int w, int h) = 0;
    virtual void showMainWindow() = 0;
    virtual bool createControl(int id, const std::string& cls, const std::string& text, rect r,
                               unsigned style, unsigned exStyle) = 0;
    virtual void setDefaultFont(int id) = 0;
    virtual void moveControl(int id, rect r) = 0;
    virtual void setText(int id, const std::string& text) = 0;
    virtual std::string getText(int id) = 0;  // the whole text, whatever its length
    virtual void checkRadio(int first, int last, int id) = 0;
    virtual bool isChecked(int id) = 0;
    virtual void messageBox(bool withParent, const std::string& text, const std::string& caption,
                            unsigned icon) = 0;
    // The chosen path; nothing when the user cancelled.
    virtual std::optional<std::string> openFile(const fileDialog& d) = 0;
    virtual std::optional<std::string> userName() = 0;
    // The next event; false once the quit event came (its code in e.w).
    virtual bool nextEvent(event& e) = 0;
    virtual void postQuit(int code) = 0;
    virtual void destroyMainWindow() = 0;
    // A line of the program's own account of what it does.
    virtual void log(const std::string& line) = 0;
};

// The window played from a script, one event per line, with a transcript of
// every call written to out:
//   type <id> <text>     the user types the text into an edit
//   click <id>           the user clicks a control
//   size <w> <h>         the client area gets that size
//   close                the user closes the window (also at the end of input)
//   dialog <path>        answers the next open-file dialog; a path without
//   dialog cancel        extension gets the default one; a missing file cancels
// and set-up lines that apply from the start wherever they stand:
//   fail-register, fail-window, fail-create <id>, user <name>, no-user
class headlessUi : public ui {
public:
    headlessUi(std::istream& script, std::ostream& out);
    bool registerClass(const std::string& name) override;
    bool createMainWindow(const std::string& title, unsigned style, int w, int h) override;
    void showMainWindow() override;
    bool createControl(int id, const std::string& cls, const std::string& text, rect r,
                       unsigned style, unsigned exStyle) override;
    void setDefaultFont(int id) override;
    void moveControl(int id, rect r) override;
    void setText(int id, const std::string& text) override;
    std::string getText(int id) override;
    void checkRadio(int first, int last, int id) override;
    bool isChecked(int id) override;
    void messageBox(bool withParent, const std::string& text, const std::string& caption,
                    unsigned icon) override;
    std::optional<std::string> openFile(const fileDialog& d) override;
    std::optional<std::string> userName() override;
    bool nextEvent(event& e) override;
    void postQuit(int code) override;
    void destroyMainWindow() override;
    void log(const std::string& line) override;

private:
    struct control {
        std::string cls;
        std::string text;
        bool checked = false;
    };
    std::vector<std::string> lines;
    std::size_t next = 0;
    std::ostream& out;
    std::vector<event> queued;
    std::map<int, control> controls;
    std::optional<std::string> dialogAnswer;  // empty string: cancel
    bool failRegister = false, failWindow = false, noUser = false, windowOpen = false;
    std::set<int> failCreate;
    std::optional<std::string> user;
};

} // namespace setup
} // namespace dravik

#endif

// The installer: one window in which the user gives the component library,
// its server program, its type library and its proxy library, chooses the
// installation type and starts registration or unregistration. The work is
// the component's own: the installer calls the registration export of the
// library, starts the server program with a registration switch, and ends.

#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "MAIN/SETUP/componentApi.hpp"
#include "MAIN/SETUP/sys.hpp"
#include "MAIN/SETUP/ui.hpp"

namespace dravik {
namespace setup {

namespace {

enum : int {
    idBackground = 100,
    idTypeTitle = 200,
    idCurrentUser = 201,
    idAllUsers = 202,
    idDllEdit = 301,
    idDllBrowse = 302,
    idExeEdit = 351,
    idExeBrowse = 352,
    idTlbEdit = 401,
    idTlbBrowse = 402,
    idProxyEdit = 451,
    idProxyBrowse = 452,
    idRegister = 501,
    idUnregister = 601
};

constexpr unsigned childStyle = WS_CHILD | WS_VISIBLE;
constexpr unsigned pushStyle = childStyle | WS_GROUP | BS_PUSHBUTTON;
constexpr unsigned editStyle = childStyle | WS_HSCROLL | ES_AUTOHSCROLL;

struct controlSpec {
    int id;
    const char* cls;
    const char* text;  // null: filled in at creation
    rect r;
    unsigned style;
    unsigned exStyle;
    const char* failure;
};

// The four paths the user gives, top to bottom.
struct pathRow {
    int titleId;
    const char* title;
    int editId;
    int browseId;
    int y;  // top of the title; the edit box and the button lie 20 below
};

const pathRow pathRows[] = {
    {300, "Full path to DLL:", idDllEdit, idDllBrowse, 75},
    {350, "Full path to EXE:", idExeEdit, idExeBrowse, 125},
    {400, "Full path to TLB:", idTlbEdit, idTlbBrowse, 175},
    {450, "Full path to Proxy dll:", idProxyEdit, idProxyBrowse, 225},
};

class installer {
public:
    installer(ui& u, sys& s, std::string commandLine)
        : window(u), system(s), threadingModel(std::move(commandLine)) {}

    int run() {
        if (!window.registerClass("myWindowClass")) {
            window.messageBox(false, "Window Registration Failed!", "Error!", MB_ICONEXCLAMATION);
            return 1;
        }
        if (!window.createMainWindow("Pelomarix Installation Program...", WS_OVERLAPPEDWINDOW, 510,
                                     390)) {
            window.messageBox(false, "Window Creation Failed!", "Error!", MB_ICONEXCLAMATION);
            return 1;
        }
        window.showMainWindow();
        event e;
        while (window.nextEvent(e)) {
            handle(e);
            // An action ends the program at once, the window left as it is.
            if (finished) return *finished;
        }
        return e.w;
    }

private:
    ui& window;
    sys& system;
    std::string threadingModel;
    std::optional<int> finished;

    void handle(const event& e) {
        switch (e.k) {
        case event::create:
            createControls();
            break;
        case event::size:
            window.moveControl(idTypeTitle, rect{0, 0, e.w, e.h});
            break;
        case event::close:
            window.destroyMainWindow();
            break;
        case event::destroy:
            window.postQuit(0);
            break;
        case event::command:
            command(e.id);
            break;
        case event::quit:
            break;
        }
    }

    void createControls() {
        std::optional<std::string> user = window.userName();
        std::string currentUser = user ? "For Current User Only (" + *user + ")"
                                       : std::string("For Current User Only");
        std::vector<controlSpec> specs = {
            {idBackground, "Static", " ", {5, 5, 300, 20}, childStyle, 0,
             "Could not create background."},
            {idTypeTitle, "Static", " Installation Type:", {25, 25, 200, 20}, childStyle, 0,
             "Could not create class title."},
            {idCurrentUser, "Button", nullptr, {25, 25, 300, 20},
             childStyle | WS_GROUP | BS_RADIOBUTTON, 0, "Could not create button 1."},
            {idAllUsers, "Button", "For All Users (Needs Administrator Priveleges)",
             {25, 45, 300, 20}, childStyle | BS_RADIOBUTTON, 0, "Could not create button 2."},
        };
        // Each path: its title, its edit box and its browse button below.
        for (const pathRow& p : pathRows) {
            specs.push_back({p.titleId, "Static", p.title, {5, p.y, 200, 20}, childStyle, 0,
                             "Could not create dir title."});
            specs.push_back({p.editId, "EDIT", "", {25, p.y + 20, 380, 20}, editStyle,
                             WS_EX_CLIENTEDGE, "Could not create dir edit box."});
            specs.push_back({p.browseId, "Button", "Browse...", {415, p.y + 20, 70, 20}, pushStyle,
                             0, "Could not create button 1."});
        }
        specs.push_back({idRegister, "Button", "Start Registering COM Component",
                         {25, 285, 450, 20}, pushStyle, 0, "Could not create button 1."});
        specs.push_back({idUnregister, "Button", "Start Unregistering COM Component",
                         {25, 315, 450, 20}, pushStyle, 0, "Could not create button 1."});
        bool currentUserShown = false;
        for (const auto& c : specs) {
            std::string text = c.text ? c.text : currentUser;
            const bool created = window.createControl(c.id, c.cls, text, c.r, c.style, c.exStyle);
            if (!created) {
                window.messageBox(true, c.failure, "Error", MB_ICONERROR);
            } else {
                if (c.id != idBackground) window.setDefaultFont(c.id);
                if (std::string(c.cls) == "EDIT") window.setText(c.id, "");
                if (c.id == idCurrentUser) currentUserShown = true;
            }
            // Once both radio buttons were tried, the current-user scope is
            // chosen, as long as its button is there to show it: without it
            // no scope is chosen until the user picks the other one.
            if (c.id == idAllUsers && currentUserShown)
                window.checkRadio(idCurrentUser, idAllUsers, idCurrentUser);
        }
    }

    void command(int id) {
        switch (id) {
        case idCurrentUser:
        case idAllUsers:
            window.checkRadio(idCurrentUser, idAllUsers, id);
            break;
        case idDllBrowse:
            browse(idDllEdit, "DLL Files (*.dll)", "*.dll", "dll");
            break;
        case idExeBrowse:
            browse(idExeEdit, "EXE Files (*.exe)", "*.exe", "exe");
            break;
        case idTlbBrowse:
            browse(idTlbEdit, "TLB Files (*.tlb)", "*.tlb", "tlb");
            break;
        case idProxyBrowse:
            browse(idProxyEdit, "Proxy Files (*.dll)", "*.dll", "dll");
            break;
        case idRegister:
            finished = act(true);
            break;
        case idUnregister:
            finished = act(false);
            break;
        default:
            break;
        }
    }

    void browse(int edit, const char* description, const char* pattern, const char* extension) {
        fileDialog d;
        d.filters = {{description, pattern}, {"All Files (*.*)", "*.*"}};
        d.defaultExtension = extension;
        d.initialDir = ".";
        d.flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
        if (auto path = window.openFile(d)) window.setText(edit, *path);
    }

    void fail(const std::string& text) {
        window.messageBox(true, text, "Error", MB_ICONERROR);
    }

    // Registration or unregistration; the exit status: 0 when every step
    // given succeeded, 1 when one failed (each failure shown to the user).
    // Without a chosen scope nothing is done: the user is told so and the
    // window stays, for a scope to be chosen. Without a library or a server
    // program there is no step to take: that is a failure too, not a
    // registration that did nothing.
    std::optional<int> act(bool registering) {
        std::string dll = window.getText(idDllEdit);
        std::string exe = window.getText(idExeEdit);
        std::string tlb = window.getText(idTlbEdit);
        std::string proxy = window.getText(idProxyEdit);
        int type = 0;
        if (window.isChecked(idCurrentUser)) type = 1;
        if (window.isChecked(idAllUsers)) type = 2;
        if (type == 0) {
            fail(std::string("No installation type is chosen: nothing is ") +
                 (registering ? "registered." : "unregistered."));
            return std::nullopt;
        }
        if (dll.empty() && exe.empty()) {
            fail(std::string("Could not ") + (registering ? "register" : "unregister") +
                 " the COM component: no DLL or EXE path is given.");
            return 1;
        }
        bool failed = false;

        if (!dll.empty()) {
            const char* name = registering ? registerExport : unregisterExport;
            if (void* lib = system.loadLibrary(dll)) {
                auto entry = reinterpret_cast<componentEntry>(system.symbol(lib, name));
                if (entry) {
                    std::string fifth = registering ? threadingModel : std::string();
                    std::ostringstream line;
                    line << "call " << name << " \"" << dll << "\" \"" << tlb << "\" \"" << proxy
                         << "\" " << type << " \"" << fifth << "\"";
                    window.log(line.str());
                    try {
                        entry(dll, tlb, proxy, type, fifth);
                    } catch (const std::exception& e) {
                        fail(std::string("The component library failed: ") + e.what());
                        failed = true;
                    } catch (...) {
                        fail("The component library failed.");
                        failed = true;
                    }
                } else {
                    fail("The component library " + dll + " has no function " + name + ".");
                    failed = true;
                }
                system.freeLibrary(lib);
            } else {
                fail("Could not load the component library " + dll + ".");
                failed = true;
            }
        }

        if (!exe.empty()) {
            // Started directly with its arguments: blanks or shell characters
            // in a path stay part of that path.
            std::vector<std::string> argv{exe, registering ? "-RegServer" : "-UnregServer", exe};
            if (dll.empty() && !tlb.empty()) argv.push_back(tlb);
            int status = system.runProgram(argv);
            if (status < 0) {
                fail("Could not start the server program " + exe + ".");
                failed = true;
            } else if (status != 0) {
                fail("The server program " + exe + " failed with status " +
                     std::to_string(status) + ".");
                failed = true;
            }
        }
        return failed ? 1 : 0;
    }
};

} // namespace

int runInstaller(ui& u, sys& s, const std::string& commandLine) {
    installer i(u, s, commandLine);
    return i.run();
}

} // namespace setup
} // namespace dravik

#if !defined(_WIN32)
// On this platform the window is played from a script on standard input and
// the transcript goes to standard output; the command line is the program's
// arguments joined by blanks.
int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += " ";
        commandLine += argv[i];
    }
    dravik::setup::headlessUi window(std::cin, std::cout);
    dravik::setup::posixSys system(std::cout);
    int status = dravik::setup::runInstaller(window, system, commandLine);
    std::cout << "exit " << status << std::endl;
    return status;
}
#endif

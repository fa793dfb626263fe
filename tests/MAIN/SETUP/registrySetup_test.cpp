// The installer program run as a process: its window is played from a script
// on standard input, its transcript read from standard output; a test
// component keeps its registrations in a file and a stub server program logs
// the arguments it was started with.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MAIN/process.hpp"

namespace fs = std::filesystem;
using process::readFile;

namespace {

// The status starts at -1, the same side of zero that run reports as "did not start or did not
// exit", so an outcome never filled in cannot pass for exit 0.
struct outcome {
    int status = -1;
    std::string transcript;
};

// Each test gets a directory of its own, and the processes it starts learn through inherited
// environment variables where to keep the registry and the server log. Both files live as long as
// the test, not the run: several calls of run in one test add to the same registry and log, so a
// test that wants a fresh one removes the file in between.
class installer : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        dir = process::scratchDir("registrySetup");
        ASSERT_FALSE(dir.empty());
        // The environment belongs to the whole test process, so the last argument 1 is needed to
        // replace the path an earlier test left there, whose directory is already gone.
        setenv("PELOMARIX_TEST_REGISTRY", (dir / "registry.txt").c_str(), 1);
        setenv("PELOMARIX_TEST_SERVERLOG", (dir / "server.log").c_str(), 1);
        // The stub server ends with the status this variable names; a value left by another test
        // or inherited from the shell would make good registrations fail.
        unsetenv("PELOMARIX_TEST_SERVER_STATUS");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the installer with the script and the command-line arguments, in
    // the test's directory.
    outcome run(const std::string& script, const std::vector<std::string>& args = {}) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the script before the installer opens it. Opening it also truncates the script of the
        // previous run.
        std::ofstream(dir / "script.txt") << script;
        // The program's path comes first, as argv[0], and the caller's arguments follow as
        // separate elements, so one holding blanks or a semicolon needs no quoting.
        std::vector<std::string> argv{REGISTRY_SETUP};
        argv.insert(argv.end(), args.begin(), args.end());
        outcome o;
        o.status = process::run(argv, dir, dir / "script.txt", dir / "out.txt", false);
        // ADD_FAILURE and not an ASSERT: the fatal assertions return without a value, which a
        // method returning an outcome cannot do. The test goes on with the negative status.
        if (o.status < 0) ADD_FAILURE() << "the installer did not start or did not exit";
        o.transcript = readFile(dir / "out.txt");
        return o;
    }

    std::string registry() { return readFile(dir / "registry.txt"); }
    std::string serverLog() { return readFile(dir / "server.log"); }
};

// Looks for whole lines: the break put before the transcript lets its first line match, and the
// one after the text keeps "check 20" from matching "check 202". The text may itself hold line
// breaks, and then its lines must follow one another directly, which the tests use to check order
// as well as presence.
bool has(const std::string& transcript, const std::string& line) {
    return ("\n" + transcript).find("\n" + line + "\n") != std::string::npos;
}

} // namespace

// The script holds no close: the end of the input closes the window too, giving "destroy" and
// "exit 0".
TEST_F(installer, showsItsWindowAndEndsWhenClosed) {
    outcome o = run("user alice\n");
    EXPECT_EQ(o.status, 0);
    // The whole transcript is compared, so the order of the controls, their fonts and the first
    // texts of the edits are fixed here; adding or moving a control means changing this list. The
    // current-user button is the one checked at the start.
    EXPECT_EQ(o.transcript,
              "class \"myWindowClass\"\n"
              "window \"Pelomarix Installation Program...\" 510x390\n"
              "show\n"
              "control 100 Static \" \" 5,5 300x20\n"
              "control 200 Static \" Installation Type:\" 25,25 200x20\n"
              "font 200\n"
              "control 201 Button \"For Current User Only (alice)\" 25,25 300x20\n"
              "font 201\n"
              "control 202 Button \"For All Users (Needs Administrator Priveleges)\" 25,45 300x20\n"
              "font 202\n"
              "check 201\n"
              "control 300 Static \"Full path to DLL:\" 5,75 200x20\n"
              "font 300\n"
              "control 301 EDIT \"\" 25,95 380x20\n"
              "font 301\n"
              "text 301 \"\"\n"
              "control 302 Button \"Browse...\" 415,95 70x20\n"
              "font 302\n"
              "control 350 Static \"Full path to EXE:\" 5,125 200x20\n"
              "font 350\n"
              "control 351 EDIT \"\" 25,145 380x20\n"
              "font 351\n"
              "text 351 \"\"\n"
              "control 352 Button \"Browse...\" 415,145 70x20\n"
              "font 352\n"
              "control 400 Static \"Full path to TLB:\" 5,175 200x20\n"
              "font 400\n"
              "control 401 EDIT \"\" 25,195 380x20\n"
              "font 401\n"
              "text 401 \"\"\n"
              "control 402 Button \"Browse...\" 415,195 70x20\n"
              "font 402\n"
              "control 450 Static \"Full path to Proxy dll:\" 5,225 200x20\n"
              "font 450\n"
              "control 451 EDIT \"\" 25,245 380x20\n"
              "font 451\n"
              "text 451 \"\"\n"
              "control 452 Button \"Browse...\" 415,245 70x20\n"
              "font 452\n"
              "control 501 Button \"Start Registering COM Component\" 25,285 450x20\n"
              "font 501\n"
              "control 601 Button \"Start Unregistering COM Component\" 25,315 450x20\n"
              "font 601\n"
              "destroy\n"
              "exit 0\n");
}

TEST_F(installer, windowEventsAndStartUpFailures) {
    // No control has the id 999, so that click has to pass without harm, and the unknown "wave
    // hello" is logged as ignored; the close after them is still reached.
    outcome o = run("size 640 480\nclick 202\nclick 999\nwave hello\nclose\n");
    EXPECT_EQ(o.status, 0);
    EXPECT_TRUE(has(o.transcript, "ignored \"wave hello\"")) << o.transcript;
    EXPECT_TRUE(has(o.transcript, "move 200 0,0 640x480")) << o.transcript;
    EXPECT_TRUE(has(o.transcript, "check 202")) << o.transcript;
    EXPECT_TRUE(has(o.transcript, "destroy\nexit 0")) << o.transcript;

    o = run("no-user\n");
    EXPECT_TRUE(has(o.transcript, "control 201 Button \"For Current User Only\" 25,25 300x20"));

    // A control that cannot be created is reported; the window goes on
    // without it.
    o = run("fail-create 301\nfail-create 202\n");
    EXPECT_EQ(o.status, 0);
    EXPECT_TRUE(has(o.transcript, "messagebox \"Error\" \"Could not create dir edit box.\" icon 16"));
    EXPECT_TRUE(has(o.transcript, "messagebox \"Error\" \"Could not create button 2.\" icon 16"));
    // The first text of an edit is set only if the edit exists, so the failed 301 leaves no such
    // line.
    EXPECT_FALSE(has(o.transcript, "text 301 \"\""));

    const struct {
        const char* script;
        const char* message;
    } failures[] = {
        {"fail-register\n", "messagebox \"Error!\" \"Window Registration Failed!\" icon 48 no parent"},
        {"fail-window\n", "messagebox \"Error!\" \"Window Creation Failed!\" icon 48 no parent"},
    };
    // Both failures come before there is a window, hence "no parent" in their messages, where the
    // failed controls above have a box without it.
    for (const auto& f : failures) {
        o = run(f.script);
        EXPECT_NE(o.status, 0) << f.script;
        EXPECT_TRUE(has(o.transcript, f.message)) << o.transcript;
    }
}

TEST_F(installer, registersAndUnregistersForBothScopes) {
    // Paths and a command line longer than any fixed buffer reach the
    // component whole.
    std::string tlb = "/opt/" + std::string(300, 't') + "/lib.tlb";
    // The installer joins its arguments with one blank: "Apartment" and 5000 letters, passed
    // separately below, must arrive as this one text of 5010 characters.
    std::string threading = "Apartment " + std::string(5000, 'x');
    std::string paths = "type 301 " TEST_COMPONENT "\ntype 351 " TEST_SERVER "\ntype 401 " + tlb +
                        "\ntype 451 /opt/proxy.dll\n";
    // The part of a registry line that stays the same in this test; the root before it and the
    // threading text after it change from run to run.
    std::string entry = " dll=" TEST_COMPONENT " tlb=" + tlb + " proxy=/opt/proxy.dll threading=";

    outcome o = run(paths + "click 501\n", {"Apartment", std::string(5000, 'x')});
    EXPECT_EQ(o.status, 0) << o.transcript;
    EXPECT_EQ(registry(), "root=HKCU" + entry + threading + "\n");
    // Load, call and free are matched as neighbouring lines, so the library is released straight
    // after its one call.
    EXPECT_TRUE(has(o.transcript, "load \"" TEST_COMPONENT "\"\ncall registerDllAndTlb \"" TEST_COMPONENT
                                  "\" \"" + tlb + "\" \"/opt/proxy.dll\" 1 \"" + threading + "\"\nfree"))
        << o.transcript;
    // The action ends the program at once: the window is not destroyed.
    EXPECT_FALSE(has(o.transcript, "destroy"));
    // The log has "--" for each start and then one argument a line, beginning with the program's
    // own name. The path follows the switch again as an argument. The type library typed above is
    // absent, since here the component was given it; the next test shows the server getting it
    // when it is alone.
    EXPECT_EQ(serverLog(), "--\n" TEST_SERVER "\n-RegServer\n" TEST_SERVER "\n");

    o = run(paths + "click 202\nclick 501\n", {"Free"});
    EXPECT_EQ(o.status, 0) << o.transcript;
    // The second run adds its line to the first one's: the same component can be registered for
    // both scopes at once.
    EXPECT_EQ(registry(), "root=HKCU" + entry + threading + "\nroot=HKLM" + entry + "Free\n");

    o = run(paths + "click 601\n", {"ignored"});
    EXPECT_EQ(o.status, 0) << o.transcript;
    // Unregistering passes an empty threading text whatever the command line says.
    EXPECT_TRUE(has(o.transcript, "call unregisterDllAndTlb \"" TEST_COMPONENT "\" \"" + tlb +
                                      "\" \"/opt/proxy.dll\" 1 \"\""));
    // Only the current-user line goes, though both name the same library: the scope is part of
    // what is matched.
    EXPECT_EQ(registry(), "root=HKLM" + entry + "Free\n");

    o = run(paths + "click 202\nclick 601\n");
    EXPECT_EQ(o.status, 0) << o.transcript;
    EXPECT_EQ(registry(), "");
    // Four runs, four starts, in order: the log was never removed in this test. The switch depends
    // on the button alone, not on the scope.
    EXPECT_EQ(serverLog(), "--\n" TEST_SERVER "\n-RegServer\n" TEST_SERVER "\n"
                           "--\n" TEST_SERVER "\n-RegServer\n" TEST_SERVER "\n"
                           "--\n" TEST_SERVER "\n-UnregServer\n" TEST_SERVER "\n"
                           "--\n" TEST_SERVER "\n-UnregServer\n" TEST_SERVER "\n");
}

TEST_F(installer, theServerAloneGetsTheTypeLibrary) {
    const struct {
        const char* script;
        const char* log;
    } cases[] = {
        {"type 351 " TEST_SERVER "\ntype 401 /opt/a.tlb\nclick 501\n",
         "--\n" TEST_SERVER "\n-RegServer\n" TEST_SERVER "\n/opt/a.tlb\n"},
        {"type 351 " TEST_SERVER "\nclick 601\n", "--\n" TEST_SERVER "\n-UnregServer\n" TEST_SERVER "\n"},
    };
    for (const auto& c : cases) {
        // The log grows with each start, so without this the second case would also see the first
        // one's lines.
        fs::remove(dir / "server.log");
        outcome o = run(c.script);
        EXPECT_EQ(o.status, 0) << o.transcript;
        EXPECT_EQ(serverLog(), c.log) << c.script;
        EXPECT_FALSE(has(o.transcript, "destroy"));
        EXPECT_EQ(registry(), "");
    }
}

TEST_F(installer, pathsWithBlanksAndShellCharactersStayWhole) {
    // One directory name, as it holds no slash, with a blank, semicolon, backquotes, quotes and
    // $(...) in it. Were the path ever handed to a shell, one of the touch commands would leave a
    // file behind.
    fs::path odd = dir / "a b;touch pwned;$(touch pwned2)`touch pwned3`'\"";
    fs::create_directories(odd);
    fs::copy_file(TEST_SERVER, odd / "server x");
    fs::copy_file(TEST_COMPONENT, odd / "component x.so");
    std::string server = (odd / "server x").string();
    std::string component = (odd / "component x.so").string();

    outcome o = run("type 301 " + component + "\ntype 351 " + server + "\nclick 501\n", {"a;b"});
    EXPECT_EQ(o.status, 0) << o.transcript;
    // One log line for each argument: a path split at its blanks would show as several lines.
    EXPECT_EQ(serverLog(), "--\n" + server + "\n-RegServer\n" + server + "\n");
    EXPECT_EQ(registry(), "root=HKCU dll=" + component + " tlb= proxy= threading=a;b\n");
    // The files are looked for in the installer's working directory and in the test's own, the two
    // places where a relative touch could have put them.
    for (const char* f : {"pwned", "pwned2", "pwned3"}) {
        EXPECT_FALSE(fs::exists(dir / f)) << f;
        EXPECT_FALSE(fs::exists(fs::current_path() / f)) << f;
    }
}

TEST_F(installer, aFailedStepIsShownAndEndsWithAFailureStatus) {
    // A null serverStatus leaves the variable unset. The math library stands in the cases because
    // it loads but lacks the two functions, which tells a failed lookup from a failed load.
    const struct {
        std::string script;
        const char* serverStatus;
        std::string message;
    } cases[] = {
        {"type 301 /no/such/component.so\nclick 501\n", nullptr,
         "Could not load the component library /no/such/component.so."},
        {"type 301 libm.so.6\nclick 501\n", nullptr,
         "The component library libm.so.6 has no function registerDllAndTlb."},
        {"type 301 libm.so.6\nclick 601\n", nullptr,
         "The component library libm.so.6 has no function unregisterDllAndTlb."},
        {"type 351 /no/such/server\nclick 501\n", nullptr,
         "Could not start the server program /no/such/server."},
        {"type 351 " TEST_SERVER "\nclick 501\n", "3",
         "The server program " TEST_SERVER " failed with status 3."},
        // Nothing to load or run: the type and proxy libraries are only
        // handed to the library or the server.
        {"click 501\n", nullptr,
         "Could not register the COM component: no DLL or EXE path is given."},
        {"click 202\nclick 601\n", nullptr,
         "Could not unregister the COM component: no DLL or EXE path is given."},
        {"type 401 /opt/a.tlb\ntype 451 /opt/proxy.dll\nclick 501\n", nullptr,
         "Could not register the COM component: no DLL or EXE path is given."},
    };
    for (const auto& c : cases) {
        if (c.serverStatus)
            setenv("PELOMARIX_TEST_SERVER_STATUS", c.serverStatus, 1);
        else
            unsetenv("PELOMARIX_TEST_SERVER_STATUS");
        outcome o = run(c.script);
        EXPECT_EQ(o.status, 1) << o.transcript;
        EXPECT_TRUE(has(o.transcript, "messagebox \"Error\" \"" + c.message + "\" icon 16")) << o.transcript;
        const std::string end = "\nexit 1\n";
        // Compares the last 8 characters, the length of the expected end. The minimum covers a
        // shorter transcript: with 5 characters the start is 0 and all of it is compared, where 5
        // - 8 would wrap around and make substr throw.
        EXPECT_EQ(o.transcript.substr(o.transcript.size() - std::min(o.transcript.size(), end.size())),
                  end)
            << o.transcript;
        EXPECT_EQ(registry(), "");
    }

    // A component that throws: its message is shown.
    outcome o = run("type 301 " TEST_COMPONENT "\nclick 501\n", {"throw"});
    EXPECT_EQ(o.status, 1) << o.transcript;
    // The command-line word "throw" reaches the component as its threading text, and the
    // exception's own text, "told to throw", ends the message.
    EXPECT_TRUE(has(o.transcript,
                    "messagebox \"Error\" \"The component library failed: told to throw\" icon 16"))
        << o.transcript;
    EXPECT_EQ(registry(), "");

    // A bad component path does not keep a good server from running.
    unsetenv("PELOMARIX_TEST_SERVER_STATUS");
    // The case with status 3 has already started the stub and logged it, so the log must begin
    // anew.
    fs::remove(dir / "server.log");
    o = run("type 301 /no/such/component.so\ntype 351 " TEST_SERVER "\nclick 501\n");
    // The server's success does not hide the component's failure: the status is still 1.
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(serverLog(), "--\n" TEST_SERVER "\n-RegServer\n" TEST_SERVER "\n");
}

TEST_F(installer, browseFillsTheEditOnlyWhenAFileIsChosen) {
    // The file has the extension, while the script names it without: the dialog adds ".dll" before
    // it looks for the file.
    std::ofstream(dir / "proxy.dll") << "x";
    std::string proxy = (dir / "proxy").string();
    // Four clicks: a cancelled dialog, a missing file, a click with no answer scripted for it,
    // which counts as cancelled, and a file that exists.
    outcome o = run("type 451 /typed/by/hand.dll\n"
                    "dialog cancel\nclick 452\n"
                    "dialog /no/such/file.dll\nclick 452\n"
                    "click 452\n"
                    "dialog " + proxy + "\nclick 452\n");
    EXPECT_EQ(o.status, 0) << o.transcript;
    std::string dialog =
        "dialog \"Proxy Files (*.dll)\" \"*.dll\" \"All Files (*.*)\" \"*.*\" ext dll in \".\" flags 528388";
    // Matched as one unbroken run of lines, this also shows that no "text 451" came before the
    // last choice, so the path typed by hand stayed through the three dialogs without a file.
    EXPECT_TRUE(has(o.transcript, dialog + "\ndialog cancelled\n" + dialog +
                                      "\ndialog cancelled (no file \"/no/such/file.dll\")\n" + dialog +
                                      "\ndialog cancelled\n" + dialog + "\ndialog chose \"" + proxy +
                                      ".dll\"\ntext 451 \"" + proxy + ".dll\""))
        << o.transcript;

    const struct {
        int button;
        const char* filter;
        const char* ext;
    } buttons[] = {
        {302, "\"DLL Files (*.dll)\" \"*.dll\"", "dll"},
        {352, "\"EXE Files (*.exe)\" \"*.exe\"", "exe"},
        {402, "\"TLB Files (*.tlb)\" \"*.tlb\"", "tlb"},
    };
    for (const auto& b : buttons) {
        std::ofstream(dir / (std::string("chosen.") + b.ext)) << "x";
        o = run("dialog " + (dir / "chosen").string() + "\nclick " + std::to_string(b.button) + "\n");
        EXPECT_TRUE(has(o.transcript, std::string("dialog ") + b.filter +
                                          " \"All Files (*.*)\" \"*.*\" ext " + b.ext +
                                          " in \".\" flags 528388"))
            << o.transcript;
        // Each browse button fills the edit whose id is one less than its own: 302 fills 301, 352
        // fills 351.
        EXPECT_TRUE(has(o.transcript, "text " + std::to_string(b.button - 1) + " \"" +
                                          (dir / "chosen").string() + "." + b.ext + "\""))
            << o.transcript;
    }
}

TEST_F(installer, aScopeIsChosenAndShownOrNothingIsDone) {
    const std::string component = "type 301 " TEST_COMPONENT "\n";
    const std::string noScope =
        "messagebox \"Error\" \"No installation type is chosen: nothing is registered.\" icon 16";

    // Without the all-users button the current-user one is still checked,
    // and the registration is for the current user.
    outcome o = run("fail-create 202\n" + component + "click 501\n");
    EXPECT_EQ(o.status, 0) << o.transcript;
    EXPECT_TRUE(has(o.transcript, "messagebox \"Error\" \"Could not create button 2.\" icon 16\n"
                                  "check 201"))
        << o.transcript;
    EXPECT_EQ(registry(), "root=HKCU dll=" TEST_COMPONENT " tlb= proxy= threading=\n");
    // The registration just made would otherwise still be there when the next run is expected to
    // leave the registry empty.
    fs::remove(dir / "registry.txt");

    // Without the current-user button no scope is chosen: an action is
    // refused, nothing is loaded or run, and the window stays for the user
    // to choose the other scope.
    o = run("fail-create 201\n" + component + "type 351 " TEST_SERVER "\nclick 501\nclick 601\n");
    // A refused action does not end the program as a failed step does; the script runs out, the
    // window closes and the status is 0.
    EXPECT_EQ(o.status, 0) << o.transcript;
    EXPECT_FALSE(has(o.transcript, "check 201")) << o.transcript;
    EXPECT_TRUE(has(o.transcript, noScope)) << o.transcript;
    EXPECT_TRUE(has(o.transcript,
                    "messagebox \"Error\" \"No installation type is chosen: nothing is "
                    "unregistered.\" icon 16"))
        << o.transcript;
    // Searches for the start of a line, which has cannot do, so that loading a library of whatever
    // path would be caught.
    EXPECT_EQ(o.transcript.find("load \""), std::string::npos) << o.transcript;
    EXPECT_EQ(registry(), "");
    EXPECT_EQ(serverLog(), "");

    o = run("fail-create 201\n" + component + "click 501\nclick 202\nclick 501\n");
    EXPECT_EQ(o.status, 0) << o.transcript;
    // The check directly after the refusal shows the same window going on, and the second click on
    // 501 then registers for all users.
    EXPECT_TRUE(has(o.transcript, noScope + "\ncheck 202")) << o.transcript;
    EXPECT_EQ(registry(), "root=HKLM dll=" TEST_COMPONENT " tlb= proxy= threading=\n");
}

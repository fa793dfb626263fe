#include "MAIN/SETUP/ui.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <istream>
#include <ostream>
#include <sstream>

namespace dravik {
namespace setup {

namespace {

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

std::string where(rect r) {
    std::ostringstream os;
    os << r.x << "," << r.y << " " << r.w << "x" << r.h;
    return os.str();
}

bool startsWith(const std::string& s, const char* word) {
    std::string w = word;
    return s.compare(0, w.size(), w) == 0 && (s.size() == w.size() || s[w.size()] == ' ');
}

std::string rest(const std::string& s, std::size_t words) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < words && at != std::string::npos; ++i) {
        at = s.find(' ', at);
        if (at != std::string::npos) ++at;
    }
    return at == std::string::npos ? std::string() : s.substr(at);
}

int number(const std::string& s, std::size_t word) {
    std::istringstream in(rest(s, word));
    int n = 0;
    in >> n;
    return n;
}

} // namespace

headlessUi::headlessUi(std::istream& script, std::ostream& o) : out(o) {
    for (std::string l; std::getline(script, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (l == "fail-register")
            failRegister = true;
        else if (l == "fail-window")
            failWindow = true;
        else if (startsWith(l, "fail-create"))
            failCreate.insert(number(l, 1));
        else if (startsWith(l, "user"))
            user = rest(l, 1);
        else if (l == "no-user")
            noUser = true;
        else
            lines.push_back(l);
    }
}

bool headlessUi::registerClass(const std::string& name) {
    out << "class " << quoted(name) << (failRegister ? " failed" : "") << "\n";
    return !failRegister;
}

bool headlessUi::createMainWindow(const std::string& title, unsigned, int w, int h) {
    out << "window " << quoted(title) << " " << w << "x" << h << (failWindow ? " failed" : "")
        << "\n";
    if (failWindow) return false;
    windowOpen = true;
    event e;
    e.k = event::create;
    queued.push_back(e);
    return true;
}

void headlessUi::showMainWindow() {
    out << "show\n";
}

bool headlessUi::createControl(int id, const std::string& cls, const std::string& text, rect r,
                               unsigned, unsigned) {
    if (failCreate.count(id)) return false;
    out << "control " << id << " " << cls << " " << quoted(text) << " " << where(r) << "\n";
    controls[id] = control{cls, text, false};
    return true;
}

void headlessUi::setDefaultFont(int id) {
    if (controls.count(id)) out << "font " << id << "\n";
}

void headlessUi::moveControl(int id, rect r) {
    if (controls.count(id)) out << "move " << id << " " << where(r) << "\n";
}

void headlessUi::setText(int id, const std::string& text) {
    auto c = controls.find(id);
    if (c == controls.end()) return;
    c->second.text = text;
    out << "text " << id << " " << quoted(text) << "\n";
}

std::string headlessUi::getText(int id) {
    auto c = controls.find(id);
    return c == controls.end() ? std::string() : c->second.text;
}

void headlessUi::checkRadio(int first, int last, int id) {
    for (auto& c : controls)
        if (c.first >= first && c.first <= last) c.second.checked = c.first == id;
    out << "check " << id << "\n";
}

bool headlessUi::isChecked(int id) {
    auto c = controls.find(id);
    return c != controls.end() && c->second.checked;
}

void headlessUi::messageBox(bool withParent, const std::string& text, const std::string& caption,
                            unsigned icon) {
    out << "messagebox " << quoted(caption) << " " << quoted(text) << " icon " << icon
        << (withParent ? "" : " no parent") << "\n";
}

std::optional<std::string> headlessUi::openFile(const fileDialog& d) {
    out << "dialog";
    for (const auto& f : d.filters) out << " " << quoted(f.first) << " " << quoted(f.second);
    out << " ext " << d.defaultExtension << " in " << quoted(d.initialDir) << " flags " << d.flags
        << "\n";
    std::string path = dialogAnswer.value_or(std::string());
    dialogAnswer.reset();
    if (path.empty()) {
        out << "dialog cancelled\n";
        return std::nullopt;
    }
    std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.find('.') == std::string::npos && !d.defaultExtension.empty())
        path += "." + d.defaultExtension;
    struct stat st;
    if ((d.flags & OFN_FILEMUSTEXIST) && stat(path.c_str(), &st) != 0) {
        out << "dialog cancelled (no file " << quoted(path) << ")\n";
        return std::nullopt;
    }
    out << "dialog chose " << quoted(path) << "\n";
    return path;
}

std::optional<std::string> headlessUi::userName() {
    if (noUser) return std::nullopt;
    if (user) return user;
    const passwd* pw = getpwuid(geteuid());
    if (!pw || !pw->pw_name) return std::nullopt;
    return std::string(pw->pw_name);
}

bool headlessUi::nextEvent(event& e) {
    for (;;) {
        if (!queued.empty()) {
            e = queued.front();
            queued.erase(queued.begin());
            return e.k != event::quit;
        }
        if (next >= lines.size()) {
            // The end of the script closes the window (once).
            e = event();
            if (!windowOpen) {
                e.k = event::quit;
                return false;
            }
            e.k = event::close;
            windowOpen = false;
            return true;
        }
        const std::string& l = lines[next++];
        e = event();
        if (startsWith(l, "click")) {
            e.k = event::command;
            e.id = number(l, 1);
            return true;
        }
        if (startsWith(l, "size")) {
            e.k = event::size;
            e.w = number(l, 1);
            e.h = number(l, 2);
            return true;
        }
        if (l == "close") {
            e.k = event::close;
            return true;
        }
        if (startsWith(l, "type")) {
            auto c = controls.find(number(l, 1));
            if (c != controls.end()) c->second.text = rest(l, 2);
            continue;
        }
        if (startsWith(l, "dialog")) {
            std::string answer = rest(l, 1);
            dialogAnswer = answer == "cancel" ? std::string() : answer;
            continue;
        }
        if (!l.empty()) out << "ignored " << quoted(l) << "\n";
    }
}

void headlessUi::postQuit(int code) {
    event e;
    e.k = event::quit;
    e.w = code;
    queued.push_back(e);
}

void headlessUi::destroyMainWindow() {
    out << "destroy\n";
    windowOpen = false;
    event e;
    e.k = event::destroy;
    queued.push_back(e);
}

void headlessUi::log(const std::string& line) {
    out << line << "\n";
}

} // namespace setup
} // namespace dravik

// A component library for the installer tests. Its registrations are lines
// of a file standing for the registry, named by PELOMARIX_TEST_REGISTRY:
// "root=HKCU" for the current user, "root=HKLM" for all users, followed by
// the paths and the threading text. Unregistration removes the line of its
// root. Registration throws when the threading text is "throw".

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "MAIN/SETUP/componentApi.hpp"

namespace {

std::string registryFile() {
    const char* f = std::getenv("PELOMARIX_TEST_REGISTRY");
    return f ? f : "registry.txt";
}

std::string root(int type) {
    return type == 2 ? "HKLM" : type == 1 ? "HKCU" : "NONE";
}

std::vector<std::string> linesNotOf(const std::string& r) {
    std::vector<std::string> kept;
    std::ifstream in(registryFile());
    for (std::string l; std::getline(in, l);)
        if (l.rfind("root=" + r + " ", 0) != 0) kept.push_back(l);
    return kept;
}

void write(const std::vector<std::string>& lines) {
    std::ofstream out(registryFile(), std::ios::trunc);
    for (const auto& l : lines) out << l << "\n";
}

} // namespace

extern "C" __attribute__((visibility("default"))) void registerDllAndTlb(
    std::string& dll, std::string& tlb, std::string& proxy, int type, std::string threading) {
    if (threading == "throw") throw std::runtime_error("told to throw");
    auto lines = linesNotOf(root(type));
    lines.push_back("root=" + root(type) + " dll=" + dll + " tlb=" + tlb + " proxy=" + proxy +
                    " threading=" + threading);
    write(lines);
}

extern "C" __attribute__((visibility("default"))) void unregisterDllAndTlb(
    std::string&, std::string&, std::string&, int type, std::string threading) {
    auto lines = linesNotOf(root(type));
    if (!threading.empty()) lines.push_back("unexpected threading=" + threading);
    write(lines);
}

// Checks at compile time that the exports have the installer's signature.
static_assert(std::is_same<decltype(&registerDllAndTlb), dravik::setup::componentEntry>::value, "");
static_assert(std::is_same<decltype(&unregisterDllAndTlb), dravik::setup::componentEntry>::value, "");

#ifndef PELOMARIX_MAIN_SETUP_COMPONENTAPI_HPP
#define PELOMARIX_MAIN_SETUP_COMPONENTAPI_HPP

// What the installer calls of a component library: the exports
// registerDllAndTlb and unregisterDllAndTlb (unmangled names), given the
// library, type library and proxy library paths, the installation type (1:
// current user, 2: all users) and a fifth text (for registration the
// installer's command line, for unregistration the empty text). The strings
// are those of the standard library, so the component must be built with the
// same compiler and standard library as the installer.

#include <string>

namespace dravik {
namespace setup {

using componentEntry = void (*)(std::string& dllPath, std::string& tlbPath,
                                std::string& proxyPath, int installationType,
                                std::string fifth);

constexpr const char* registerExport = "registerDllAndTlb";
constexpr const char* unregisterExport = "unregisterDllAndTlb";

} // namespace setup
} // namespace dravik

#endif

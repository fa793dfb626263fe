#ifndef PELOMARIX_MAIN_SETUP_SYS_HPP
#define PELOMARIX_MAIN_SETUP_SYS_HPP

// The system layer of the installer: dynamic libraries and programs.

#include <iosfwd>
#include <string>
#include <vector>

namespace dravik {
namespace setup {

class sys {
public:
    virtual ~sys() = default;
    virtual void* loadLibrary(const std::string& path) = 0;  // null when it does not load
    virtual void* symbol(void* library, const char* name) = 0;
    virtual void freeLibrary(void* library) = 0;
    // Starts argv[0] with exactly these arguments, no shell between, and waits
    // for its end: its exit status, -1 when it could not be started, 128 plus
    // the signal number when a signal ended it.
    virtual int runProgram(const std::vector<std::string>& argv) = 0;
};

// The system of this platform, writing a transcript line for every call.
class posixSys : public sys {
public:
    explicit posixSys(std::ostream& transcript);
    void* loadLibrary(const std::string& path) override;
    void* symbol(void* library, const char* name) override;
    void freeLibrary(void* library) override;
    int runProgram(const std::vector<std::string>& argv) override;

private:
    std::ostream& out;
};

} // namespace setup
} // namespace dravik

#endif

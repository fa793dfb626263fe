#ifndef DRAVIK_SAMCEF_SCANDAT_WARNING_HPP
#define DRAVIK_SAMCEF_SCANDAT_WARNING_HPP

#include <atomic>
#include <iostream>

namespace dravik {
namespace samcef {

// A warning of the deck readers, printed the first time only in the life of
// the process however many decks are read, also when two are read at once.
class oneShotWarning {
public:
    constexpr oneShotWarning(const char* warningText) : text(warningText), printed(false) {}
    void print() {
        if (printed.exchange(true)) return;
        dravik::out() << text << std::endl;
    }

private:
    const char* text;
    std::atomic<bool> printed;
};

} // namespace samcef
} // namespace dravik

#endif

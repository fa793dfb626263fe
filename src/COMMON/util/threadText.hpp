#ifndef DRAVIK_COMMON_UTIL_THREADTEXT_HPP
#define DRAVIK_COMMON_UTIL_THREADTEXT_HPP

#include <ios>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

namespace dravik {

// A value in a field of a width, or in a form (a base, a notation, the
// point shown, an adjustment), made in text of the thread's own and then
// written to the stream in one piece: the library's way of padding and
// forming what it prints, in place of std::setw, std::hex and the like,
// which set the state of the stream itself. The value takes the stream's
// form (its flags, precision, fill and locale), but for what the field
// names, which takes the place of the stream's in its group (adjustment,
// base, notation). Nothing of the stream's state changes:
// a stream that other threads print to (standard output), or that a caller
// gave, keeps it as it was, and no other thread's output takes the field's
// width or form.
//
//   os << inField(12, id) << inField(10, name, std::ios::left);
//   os << inForm(flags, std::ios::hex);
template <class T>
struct fieldOf {
    const T& value;
    int width;
    std::ios::fmtflags set;
    // In the plain form rather than the stream's.
    bool plain;
};

// value in a field of width columns (right-justified, unless the stream or
// set says otherwise).
template <class T>
fieldOf<T> inField(int width, const T& value, std::ios::fmtflags set = std::ios::fmtflags()) {
    return {value, width, set, false};
}

// value in the form set gives.
template <class T>
fieldOf<T> inForm(const T& value, std::ios::fmtflags set) {
    return {value, 0, set, false};
}

// value in a field of width columns (none for 0) in the plain form, as a
// stream fresh from its making prints it (decimal, right-justified, reals in
// 6 significant digits, blanks filling the field), but for what set names,
// whatever the stream's form.
template <class T>
fieldOf<T> plainField(int width, const T& value, std::ios::fmtflags set = std::ios::fmtflags()) {
    return {value, width, set, true};
}

namespace threadText {

// The values a field takes: numbers and texts (whose printing makes no
// field of its own in the thread's text).
template <class T>
constexpr bool plain = std::is_arithmetic<T>::value || std::is_same<T, std::string>::value ||
                       std::is_same<T, std::string_view>::value ||
                       std::is_same<std::decay_t<T>, const char*>::value || std::is_same<std::decay_t<T>, char*>::value;

// The thread's text stream, emptied, in the form of os (the plain form where
// plain says) but for the width and what set names.
std::ostream& start(const std::ostream& os, int width, std::ios::fmtflags set, bool plain);
// The text made since start, written to os in one piece.
std::ostream& finish(std::ostream& os);

} // namespace threadText

template <class T>
std::ostream& operator<<(std::ostream& os, const fieldOf<T>& f) {
    static_assert(threadText::plain<T>, "a field holds a number or a text");
    threadText::start(os, f.width, f.set, f.plain) << f.value;
    return threadText::finish(os);
}

} // namespace dravik

#endif

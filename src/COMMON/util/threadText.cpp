/*
 * Forms one value at a time in a string stream that each thread owns, then copies the text to the
 * target stream. start empties the string and sets the form, the caller prints the value, and
 * finish writes the result out. Both must run on the same thread with no other start between them,
 * since they share that one string.
 */
#include "COMMON/util/threadText.hpp"
#include "COMMON/util/threadOwned.hpp"

#include <locale>
#include <streambuf>

namespace dravik {
namespace threadText {

namespace {

// Text gathered in a string.
struct textBuffer : std::streambuf {
    std::string text;

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) text.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        text.append(s, static_cast<std::size_t>(n));
        return n;
    }
};

// The thread's text stream, its storage kept from one field to the next.
struct threadStream {
    textBuffer buffer;
    std::ostream out{&buffer};
};

threadStream& own() {
    thread_local threadOwned<threadStream> sSlot;
    threadStream& s = sSlot.get();
    return s;
}

} // namespace

std::ostream& start(const std::ostream& os, int width, std::ios::fmtflags set, bool plain) {
    threadStream& s = own();
    s.buffer.text.clear();
    std::ios::fmtflags flags = plain ? std::ios::dec | std::ios::skipws : os.flags();
    // With os in dec and set naming hex, dec must go first: both bits together would print 255 as
    // 255, not ff.
    for (const std::ios::fmtflags group : {std::ios::adjustfield, std::ios::basefield, std::ios::floatfield})
        if ((set & group) != std::ios::fmtflags()) flags &= ~group;
    s.out.clear();
    s.out.flags(flags | set);
    s.out.precision(plain ? 6 : os.precision());
    s.out.fill(plain ? ' ' : os.fill());
    const std::locale wanted = plain ? std::locale::classic() : os.getloc();
    if (s.out.getloc() != wanted) s.out.imbue(wanted);
    s.out.width(width);
    return s.out;
}

std::ostream& finish(std::ostream& os) {
    std::string& text = own().buffer.text;
    // write is unformatted, so a width pending on os neither pads this text nor is reset by it.
    os.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (text.capacity() > 4096) {
        text.clear();
        text.shrink_to_fit();
    }
    return os;
}

} // namespace threadText
} // namespace dravik

#ifndef PELOMARIX_TESTS_SUPPORT_CAPTURE_HPP
#define PELOMARIX_TESTS_SUPPORT_CAPTURE_HPP

#include <algorithm>
#include <iostream>
#include <cctype>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/util/err.hpp"

namespace testing_support {

// Sends std::cout into a string for the lifetime of the object, and with
// it what the library prints (its console is std::cout's buffer).
class CoutCapture {
public:
    CoutCapture() : old(std::cout.rdbuf(buf.rdbuf())) {}
    ~CoutCapture() { std::cout.rdbuf(old); }
    CoutCapture(const CoutCapture&) = delete;
    CoutCapture& operator=(const CoutCapture&) = delete;

    std::string str() const { return buf.str(); }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(buf.str());
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    void clear() { buf.str(""); }

private:
    std::ostringstream buf;
    std::streambuf* old;
};

// Sends std::cout nowhere for the lifetime of the object, without
// allocating: for code run while allocations fail, whose messages a capture
// would grow through allocations of its own. The stream's state is cleared
// at the end.
class CoutDiscard {
public:
    CoutDiscard() : old(std::cout.rdbuf(&sink)) {}
    ~CoutDiscard() {
        std::cout.rdbuf(old);
        std::cout.clear();
    }
    CoutDiscard(const CoutDiscard&) = delete;
    CoutDiscard& operator=(const CoutDiscard&) = delete;

private:
    struct nowhere : std::streambuf {
        int_type overflow(int_type c) override { return traits_type::not_eof(c); }
        std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    };
    nowhere sink;
    std::streambuf* old;
};

// Standard output while the object lives: the text printed, and the start
// of each line that a flush handed over before its end (the message file
// hands a message to the system at each line end and at each flush: such a
// line would go out in two writes, with room for another writer's message
// between them).
class CoutHandOvers : public std::streambuf {
public:
    CoutHandOvers() : old(std::cout.rdbuf(this)) {}
    ~CoutHandOvers() override { std::cout.rdbuf(old); }
    CoutHandOvers(const CoutHandOvers&) = delete;
    CoutHandOvers& operator=(const CoutHandOvers&) = delete;

    std::string text;
    std::vector<std::string> cutLines;

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) text.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        text.append(s, static_cast<std::size_t>(n));
        return n;
    }
    int sync() override {
        if (!text.empty() && text.back() != '\n') {
            const std::size_t start = text.rfind('\n');
            cutLines.push_back(text.substr(start == std::string::npos ? 0 : start + 1));
        }
        return 0;
    }

private:
    std::streambuf* old;
};

// The lines of a text.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// An output kept at its start and its end only, its listings of systems
// (lines that start with "CSID = ") counted: for runs that print too much to
// keep whole.
struct endsOfOutput : std::streambuf {
    std::string head, tail;
    std::string start;  // of the line under way, up to 7 characters
    long long listings = 0;
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) put(static_cast<char>(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize k) override {
        const std::size_t n = static_cast<std::size_t>(k);
        if (head.size() < 4096) head.append(s, std::min(n, 4096 - head.size()));
        tail.append(s, n);
        if (tail.size() > 8192) tail.erase(0, tail.size() - 4096);
        for (std::size_t i = 0; i < n; ++i) {
            if (s[i] == '\n')
                start.clear();
            else if (start.size() < 7) {
                start += s[i];
                if (start == "CSID = ") ++listings;
            }
        }
        return k;
    }
    void put(char c) { xsputn(&c, 1); }
};

// The text that x.write(os) prints.
template <class T>
std::string written(const T& x) {
    std::ostringstream os;
    x.write(os);
    return os.str();
}

// Runs f, which must throw a dravik::err, and returns the record.
template <class F>
dravik::err expectErr(F&& f) {
    try {
        std::forward<F>(f)();
    } catch (const dravik::err& e) {
        return e;
    } catch (...) {
        ADD_FAILURE() << "a foreign exception left the call";
        return dravik::err();
    }
    ADD_FAILURE() << "no dravik::err was thrown";
    return dravik::err();
}

// The lines with every "file:123" turned into "file:N", so that a
// printed cascade can be compared as text without pinning source lines.
inline std::vector<std::string> withoutLineNumbers(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) {
        std::string r;
        for (std::size_t i = 0; i < l.size();) {
            // A location is a ':' right after a path word that follows a '/',
            // and right before a digit.
            bool source = l[i] == ':' && i > 0 && l.find('/') < i &&
                          (std::isalnum(static_cast<unsigned char>(l[i - 1])) || l[i - 1] == '_');
            if (source && i + 1 < l.size() && std::isdigit(static_cast<unsigned char>(l[i + 1]))) {
                r += ":N";
                i += 1;
                while (i < l.size() && std::isdigit(static_cast<unsigned char>(l[i]))) ++i;
            } else {
                r += l[i++];
            }
        }
        out.push_back(r);
    }
    return out;
}

// What a failed check (DRAVIK_RAISE) and a trace (DRAVIK_TRACE) print, as
// withoutLineNumbers leaves it; location is "path:N", the path being the
// source's own, relative to src/.
inline std::vector<std::string> raisedLines(const std::string& location,
                                            const std::string& function,
                                            const std::string& message) {
    return {"Error in function " + function + " (" + location + ") :", "   " + message};
}

inline std::vector<std::string> tracedLines(const std::string& location,
                                            const std::string& function) {
    return {"Error caught in :  " + location, "   in function :  " + function,
            "   with message :  "};
}

// The lines of a followed by those of b, for cascades built from the pieces.
inline std::vector<std::string> operator+(std::vector<std::string> a,
                                          const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Expects what sink kept to begin with the lines first and end with the
// lines last, line numbers set aside.
inline void expectOutputEnds(const endsOfOutput& sink, const std::vector<std::string>& first,
                             const std::vector<std::string>& last) {
    const std::vector<std::string> head = withoutLineNumbers(linesOf(sink.head));
    ASSERT_GE(head.size(), first.size());
    EXPECT_EQ(std::vector<std::string>(head.begin(), head.begin() + first.size()), first);
    const std::vector<std::string> tail = withoutLineNumbers(linesOf(sink.tail));
    ASSERT_GE(tail.size(), last.size());
    EXPECT_EQ(std::vector<std::string>(tail.end() - last.size(), tail.end()), last);
}

} // namespace testing_support

#endif

#ifndef PELOMARIX_TESTS_SUPPORT_CAPTURE_HPP
#define PELOMARIX_TESTS_SUPPORT_CAPTURE_HPP

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/util/err.hpp"

namespace testing_support {

// Standard output while the object lives: its descriptor, where the
// library's messages go whatever buffer std::cout has, is sent into a file
// in memory, and std::cout and stdout with it (through the C library's
// buffer, which str() hands over first), so that the host's text and the
// library's lines stay in their order. What was printed before is handed
// over first. A failure of the test met meanwhile, whose lines go there
// too, shows what was printed as the object goes.
class CoutCapture {
public:
    CoutCapture() : failedBefore(::testing::Test::HasFailure()) {
        handOver();
        file = ::memfd_create("pelomarix-capture", MFD_CLOEXEC);
        saved = ::dup(STDOUT_FILENO);
        if (file < 0 || saved < 0 || ::dup2(file, STDOUT_FILENO) < 0) ADD_FAILURE() << "no capture of standard output";
    }
    ~CoutCapture() {
        handOver();
        if (saved >= 0) {
            ::dup2(saved, STDOUT_FILENO);
            ::close(saved);
        }
        if (!failedBefore && ::testing::Test::HasFailure()) {
            const std::string text = str();
            std::fprintf(stdout, "What was printed meanwhile:\n%s", text.c_str());
            std::fflush(stdout);
        }
        if (file >= 0) ::close(file);
    }
    CoutCapture(const CoutCapture&) = delete;
    CoutCapture& operator=(const CoutCapture&) = delete;

    std::string str() const {
        handOver();
        std::string text;
        char block[65536];
        off_t at = 0;
        for (ssize_t n; (n = ::pread(file, block, sizeof block, at)) > 0; at += n)
            text.append(block, static_cast<std::size_t>(n));
        return text;
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(str());
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    // What was printed so far, into sink, in blocks: for runs that print
    // too much to keep as one text.
    void feed(std::streambuf& sink) const {
        handOver();
        char block[65536];
        off_t at = 0;
        for (ssize_t n; (n = ::pread(file, block, sizeof block, at)) > 0; at += n) sink.sputn(block, n);
    }
    void clear() {
        handOver();
        (void)!::ftruncate(file, 0);
        ::lseek(file, 0, SEEK_SET);
    }

private:
    static void handOver() {
        std::cout.flush();
        std::fflush(stdout);
    }
    bool failedBefore;
    int file = -1;
    int saved = -1;
};

// Standard output sent nowhere while the object lives, without allocating:
// for code run while allocations fail, whose messages a capture would grow
// through allocations of its own. std::cout's state is cleared at the end.
class CoutDiscard {
public:
    CoutDiscard() {
        std::cout.flush();
        std::fflush(stdout);
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        saved = ::dup(STDOUT_FILENO);
        if (nowhere >= 0) {
            ::dup2(nowhere, STDOUT_FILENO);
            ::close(nowhere);
        }
    }
    ~CoutDiscard() {
        std::cout.flush();
        std::fflush(stdout);
        if (saved >= 0) {
            ::dup2(saved, STDOUT_FILENO);
            ::close(saved);
        }
        std::cout.clear();
    }
    CoutDiscard(const CoutDiscard&) = delete;
    CoutDiscard& operator=(const CoutDiscard&) = delete;

private:
    int saved = -1;
};

// Standard output while the object lives, write by write: the text printed,
// and the start of each line that a write handed over before its end (the
// library hands a message to the system at each line end and at each
// flush: such a line would go out in two writes, with room for another
// writer's message between them). The descriptor is one end of a socket
// that keeps the writes apart, read by a thread of the object's own.
class CoutHandOvers {
public:
    CoutHandOvers() {
        std::cout.flush();
        std::fflush(stdout);
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
            ADD_FAILURE() << "no socket for standard output";
            return;
        }
        saved = ::dup(STDOUT_FILENO);
        ::dup2(ends[1], STDOUT_FILENO);
        reader = std::thread([this] { readWrites(); });
    }
    ~CoutHandOvers() {
        if (!reader.joinable()) return;
        std::cout.flush();
        std::fflush(stdout);
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
        ::close(ends[1]);
        reader.join();
        ::close(ends[0]);
    }
    CoutHandOvers(const CoutHandOvers&) = delete;
    CoutHandOvers& operator=(const CoutHandOvers&) = delete;

    std::string text() {
        settle();
        const std::lock_guard<std::mutex> hold(lock);
        return got;
    }
    std::vector<std::string> cutLines() {
        settle();
        const std::lock_guard<std::mutex> hold(lock);
        return cut;
    }

private:
    static constexpr const char mark[] = "\x01settled\x01";

    // Every write made before the call read.
    void settle() {
        std::cout.flush();
        std::fflush(stdout);
        std::unique_lock<std::mutex> hold(lock);
        const long wanted = ++marks;
        hold.unlock();
        (void)!::write(STDOUT_FILENO, mark, sizeof mark);
        hold.lock();
        seen.wait(hold, [&] { return settled >= wanted; });
    }
    void readWrites() {
        std::vector<char> block(1 << 20);
        for (;;) {
            const ssize_t n = ::recv(ends[0], block.data(), block.size(), 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            const std::lock_guard<std::mutex> hold(lock);
            const std::size_t k = static_cast<std::size_t>(n);
            if (k == sizeof mark && std::memcmp(block.data(), mark, k) == 0) {
                ++settled;
                seen.notify_all();
                continue;
            }
            got.append(block.data(), k);
            if (got.back() != '\n') {
                const std::size_t start = got.rfind('\n');
                cut.push_back(got.substr(start == std::string::npos ? 0 : start + 1));
            }
        }
    }

    int ends[2] = {-1, -1};
    int saved = -1;
    std::thread reader;
    std::mutex lock;
    std::condition_variable seen;
    long marks = 0, settled = 0;
    std::string got;
    std::vector<std::string> cut;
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

/*
 * Manages the word array that a rigid body element owns and derives its node list from it. Count
 * and pointer change together, a count of 0 going with a null pointer. Where the array is
 * replaced, the new one is allocated before the old one is deleted, so a failed allocation leaves
 * the words as they were.
 */
#include "SAMCEF/mpc/mpc.hpp"

#include <algorithm>
#include <ostream>

#include "COMMON/util/err.hpp"
#include "SAMCEF/element/wordCopy.hpp"

namespace dravik {
namespace samcef {

mpc::mpc() : nbrWords(0), words(nullptr) {}

mpc::mpc(const mpc& in) : common::mpc(in), nbrWords(0), words(nullptr) {
    try {
        words = copyOfWords(in.words, in.nbrWords);
        nbrWords = in.nbrWords;
    }
    DRAVIK_TRACE("mpc::mpc(const mpc &in)")
}

mpc& mpc::operator=(const mpc& in) {
    try {
        if (this == &in) return *this;
        std::int32_t* fresh = copyOfWords(in.words, in.nbrWords);
        delete[] words;
        words = fresh;
        nbrWords = in.nbrWords;
        common::mpc::operator=(in);
        return *this;
    }
    DRAVIK_TRACE("const mpc & mpc::operator=(const mpc &in)")
}

mpc::~mpc() {
    try {
        clear();
    }
    DRAVIK_DESTRUCTOR_TRACE("mpc::~mpc(void)")
}

void mpc::clear() {
    try {
        common::mpc::clear();
        delete[] words;
        words = nullptr;
        nbrWords = 0;
        values.clear();
    }
    DRAVIK_TRACE("void mpc::clear(void)")
}

void mpc::setNbrWords(unsigned nbr) {
    try {
        if (nbr == nbrWords) return;
        std::int32_t* fresh = nbr > 0 ? new std::int32_t[nbr]() : nullptr;
        // A pointer obtained earlier from getWords dangles from here on.
        delete[] words;
        words = fresh;
        nbrWords = nbr;
    }
    DRAVIK_TRACE("void mpc::setNbrWords(int nbr)")
}

int mpc::fillNodes(std::vector<int>& nodes, const std::multimap<int, mpc>&) const {
    try {
        nodes.clear();
        // Words 0 and 1 are not nodes, so it takes at least 3 words to have one.
        if (nbrWords < 3) return 0;
        nodes.assign(words + 2, words + nbrWords);
        // std::unique drops only adjacent duplicates, so the sort must come first. Words 7, 3, 12,
        // 5, 12 give nodes 5, 12 and the result 2.
        std::sort(nodes.begin(), nodes.end());
        nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
        return static_cast<int>(nodes.size());
    }
    DRAVIK_TRACE("mpc::fillNodes")
}

void mpc::write(std::ostream& os) const { os << "Samcef MPC with ID = " << id << std::endl; }

} // namespace samcef
} // namespace dravik

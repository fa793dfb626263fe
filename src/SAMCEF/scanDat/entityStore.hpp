#ifndef DRAVIK_SAMCEF_SCANDAT_ENTITYSTORE_HPP
#define DRAVIK_SAMCEF_SCANDAT_ENTITYSTORE_HPP

#include <cstddef>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "SAMCEF/scanDat/scanDat.hpp"
#include "SAMCEF/scanDat/value.hpp"

namespace dravik {
namespace samcef {

// The entities of one big command family (nodes, elements) filed flat: their
// tokens one after the other in large blocks, and the entities by id in a
// sorted index built once scanning is over. A deck of a million elements
// would otherwise cost a map node and a token vector per entity.
//
// An entity whose tokens come in several parts (its id given again, or a
// continuation without its own "I") reads as one list, in the order of the
// deck, the "I id" of the later parts left out.
class scanDat::entityStore {
public:
    typedef std::map<int, std::vector<value>> instructionMap;

    // The tokens of one entity.
    class tokens {
    public:
        tokens() : first(nullptr), count(0) {}
        tokens(const value* b, std::size_t n) : first(b), count(n) {}
        std::size_t size() const { return count; }
        bool empty() const { return count == 0; }
        const value& operator[](std::size_t i) const { return first[i]; }
        const value* begin() const { return first; }
        const value* end() const { return first + count; }
        const value* data() const { return first; }

    private:
        const value* first;
        std::size_t count;
    };

    struct entry {
        int first;
        // False for a later part that does not start with "I id" (filing only).
        bool headed;
        tokens second;
    };
    typedef const entry* const_iterator;

    entityStore();
    // The entities of a map, each as one part.
    entityStore(const instructionMap& entities);
    entityStore(std::initializer_list<instructionMap::value_type> entities);
    entityStore(const entityStore&) = delete;
    entityStore& operator=(const entityStore&) = delete;
    ~entityStore();

    // --- scanning ------------------------------------------------------------
    // Opens a part of entity id with its "I" and id tokens; room is made for
    // expected tokens in all, so that the part stays in one block.
    void open(int id, value&& keyword, value&& idToken, std::size_t expected);
    // Appends to the part opened last, or to a new part of the same entity
    // when its block is full.
    void add(value&& t);
    // True once a part was opened since the last forget.
    bool hasCurrent() const { return current; }
    void forget() { current = false; }

    // --- reading: the entities in ascending id order -------------------------
    const_iterator begin() const;
    const_iterator end() const;
    std::size_t size() const;
    bool empty() const { return parts.empty(); }
    // end() when the store lacks the id.
    const_iterator find(int id) const;
    void clear();
    // A copy as a map of token lists.
    instructionMap toMap() const;
    // Gives back the blocks whose tokens all stand before those of the
    // entity it: a reader that builds the model from the store, entity
    // after entity in ascending id order, so keeps the model and the tokens
    // not both whole. The entities before it must not be read afterwards.
    // Nothing is given back when the entities were not filed in ascending id
    // order (the index then points into its own copies).
    void releaseBefore(const_iterator it) const;

private:
    value* room(std::size_t n);
    void seal() const;

    // Blocks of raw storage: a token is made where it is filed, not made
    // empty first and overwritten. The tokens of a block stand from its
    // start up to its end (next for the last block).
    struct block {
        value* first;
        value* end;
        value* limit;
    };
    void releaseBlocks() noexcept;
    static void releaseBlock(block& b) noexcept;

    // Mutable for releaseBefore.
    mutable std::vector<block> blocks;
    // The blocks given back, from the first one.
    mutable std::size_t nbrReleased;
    value* next;
    value* blockEnd;
    // The parts in the order of the deck. When they come in strictly
    // ascending id order, as in most decks, they are the index themselves.
    std::vector<entry> parts;
    bool current;
    mutable bool sealed;
    // The index when the parts are not it.
    mutable bool ownIndex;
    mutable std::vector<entry> index;
    // The tokens of the entities filed in several parts, joined.
    mutable std::vector<value> joined;
};

} // namespace samcef
} // namespace dravik

#endif

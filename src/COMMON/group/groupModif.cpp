#include "COMMON/group/group.hpp"

#include "COMMON/util/err.hpp"

namespace dravik {

// The end is given as the insertion hint: callers mostly add ids in ascending
// order, and a wrong hint costs one ordinary search.

void group::addCoordSysEntity(int id) {
    try {
        coordinateSystems.insert(coordinateSystems.end(), id);
    }
    DRAVIK_TRACE("group::addCoordSysEntity(int id)")
}

void group::addNodeEntity(int id) {
    try {
        nodes.insert(nodes.end(), id);
    }
    DRAVIK_TRACE("group::addNodeEntity(int id)")
}

void group::addElementEntity(int id) {
    try {
        elements.insert(elements.end(), id);
    }
    DRAVIK_TRACE("group::addElementEntity(int id)")
}

void group::addMpcEntity(int id) {
    try {
        rbes.insert(rbes.end(), id);
    }
    DRAVIK_TRACE("group::addMpcEntity(int id)")
}

void group::removeCoordSystems() {
    try {
        coordinateSystems.clear();
    }
    DRAVIK_TRACE("group::removeCoordSystems")
}

void group::removeNodes() {
    try {
        nodes.clear();
    }
    DRAVIK_TRACE("group::removeNodes")
}

void group::removeElements() {
    try {
        elements.clear();
    }
    DRAVIK_TRACE("group::removeElements")
}

void group::removeRbes() {
    try {
        rbes.clear();
    }
    DRAVIK_TRACE("group::removeRbes")
}

void group::removeAllEntities() {
    try {
        coordinateSystems.clear();
        nodes.clear();
        elements.clear();
        rbes.clear();
    }
    DRAVIK_TRACE("group::removeAllEntities")
}

} // namespace dravik

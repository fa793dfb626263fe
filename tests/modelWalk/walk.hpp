#ifndef PELOMARIX_TESTS_MODELWALK_WALK_HPP
#define PELOMARIX_TESTS_MODELWALK_WALK_HPP

// The walk of one model through every element and frame operation (see
// walker.cpp), the census of the failures it meets and the checks of the
// values it turns.

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "modelWalk/statedFailures.hpp"

namespace dravik {
namespace common {
class dataBase;
}
} // namespace dravik

namespace modelWalk {

// What a call did: whether it failed and, when it did, the message of the
// first check that raised (a foreign exception is named as such) and all it
// printed.
struct outcome {
    bool failed = false;
    std::string message;
    std::string printed;
};

outcome attempt(const std::function<void()>& f);

// The failures of a walk, by class: stated or not, operation, input,
// message; each class with the arguments it came with and the entities it
// came at.
class census {
public:
    void add(const statedFailure* stated, const std::string& operation, const std::string& input,
             const std::string& argument, const std::string& message, const std::string& model,
             const std::string& entity, std::size_t entities = 1);
    // An argument an operation was called with on an input of a model, so
    // that an entity that failed with all of those is not told apart.
    void tried(const std::string& operation, const std::string& input, const std::string& model,
               const std::string& argument);
    std::size_t unstatedClasses() const;
    // Two lines a class: the count of entities and of models, the class,
    // the arguments; then a few examples.
    std::string lines(bool stated) const;

    struct entry {
        const statedFailure* stated = nullptr;
        std::size_t entities = 0;
        std::set<std::string> arguments, models;
        // The entities, in the order they came, with the arguments they
        // failed with, and where each is in that order.
        struct place {
            std::string model, entity;
            std::set<std::string> arguments;
        };
        std::vector<place> at;
        std::map<std::string, std::size_t> seen;
    };

private:
    std::map<std::tuple<bool, std::string, std::string, std::string>, entry> classes;
    std::map<std::tuple<std::string, std::string, std::string>, std::set<std::string>> calls;
};

// The values a walk turned, compared with those the reference geometry
// gives, by check (what was turned, by which operation, to which kind of
// system): how many were compared and how many lay outside the tolerance,
// with the worst of them.
class deviations {
public:
    struct tally {
        std::size_t compared = 0, failed = 0;
        double worst = 0;
        std::string worstAt;
        std::vector<std::string> examples;
    };
    // The tally of a check, made on first use; it stays where it is.
    tally& check(const std::string& name) { return checks[name]; }
    // One value compared: within the tolerance or not; where it is named
    // only when it is the worst so far or fails.
    void compared(tally& t, double error, double tolerance, const std::function<std::string()>& where);
    std::size_t failing() const;
    std::string lines() const;

private:
    std::map<std::string, tally> checks;
};

// A model read, with what its reading said of it.
struct model {
    std::string name;
    dravik::common::dataBase* db = nullptr;
    // The scalar points of the model that its database does not hold as
    // such: those a reader dropped because an element has their id, and
    // those that scalar springs, dampers and masses name without a card of
    // their own.
    std::set<int> droppedScalarPoints, impliedScalarPoints;
};

// Every operation on the model; its failures go to the census, its values
// to the deviations.
void walk(const model& m, census& c, deviations& d);

} // namespace modelWalk

#endif

// The census of the failures of a walk and the tally of the values it
// compared.

#include <algorithm>
#include <cmath>
#include <exception>
#include <sstream>

#include "COMMON/util/err.hpp"
#include "modelWalk/walk.hpp"
#include "support/capture.hpp"

namespace modelWalk {

namespace {

// The message of the first failure the printed lines show: the line after
// the first "Error in function" (or "Error in file") line, or the type of
// a foreign exception traced before any check raised.
std::string firstRaised(const std::string& printed, const std::string& fallback) {
    // The first matching line wins, so the text reported is that of the earliest failure printed,
    // even when later lines describe others.
    std::istringstream in(printed);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Error in function ", 0) == 0 || line.rfind("Error in file ", 0) == 0) {
            std::string message;
            std::getline(in, message);
            // Three leading spaces of indentation are dropped, so "   bad radius" is returned as
            // "bad radius"; a line without them is returned whole.
            return message.rfind("   ", 0) == 0 ? message.substr(3) : message;
        }
        // The prefix is 17 characters long, so substr(17) keeps just the type's name.
        if (line.rfind("   error type :  ", 0) == 0) return "foreign exception " + line.substr(17);
    }
    return fallback;
}

// A few entities of a class: the first of each model, then more of the
// first models; each with its arguments when they are neither those of the
// class nor all those its model was walked with.
template <class Tried>
std::vector<std::string> examples(const census::entry& e, Tried&& triedOn) {
    std::vector<std::string> out;
    std::set<std::string> shown;
    std::vector<bool> taken(e.at.size());
    const auto text = [&](const census::entry::place& p) {
        std::string t = p.model + ": " + p.entity;
        // A set of arguments equal to the class's own is already on the class's line, and one
        // equal to all those tried on the model singles nothing out, so neither is repeated here.
        if (p.arguments.empty() || p.arguments == e.arguments || p.arguments == triedOn(p.model))
            return t;
        const char* sep = " (";
        for (const std::string& a : p.arguments) {
            t += sep + a;
            sep = ", ";
        }
        return t + ")";
    };
    // Inserting into shown succeeds once per model, so this pass takes one entity from each model,
    // up to four. With places from models A, A, B it picks the first and third, and the pass below
    // then adds the second.
    for (std::size_t i = 0; i < e.at.size() && out.size() < 4; ++i)
        if (shown.insert(e.at[i].model).second) {
            out.push_back(text(e.at[i]));
            taken[i] = true;
        }
    for (std::size_t i = 0; i < e.at.size() && out.size() < 4; ++i)
        if (!taken[i]) out.push_back(text(e.at[i]));
    return out;
}

} // namespace

// Runs f and turns whatever it throws into an outcome, so a walk can go on after a failure. The
// exception's own text is kept as a fallback for when the captured output names no failure.
outcome attempt(const std::function<void()>& f) {
    outcome o;
    // Constructed before the try block so that it outlives the unwinding and still holds what f
    // printed before it threw.
    testing_support::CoutCapture out;
    std::string fallback;
    try {
        f();
    } catch (const dravik::err& e) {
        o.failed = true;
        fallback = e.getMessage().empty() ? "(a failure that printed nothing)" : e.getMessage();
    } catch (const std::exception& e) {
        o.failed = true;
        fallback = std::string("foreign exception: ") + e.what();
    } catch (...) {
        o.failed = true;
        fallback = "foreign exception";
    }
    o.printed = out.str();
    if (o.failed) o.message = firstRaised(o.printed, fallback);
    return o;
}

// Files one failure under its class: whether it is stated, the operation, the input and the
// message. Argument, model and entity are not in the key, so failures differing just in those are
// merged.
void census::add(const statedFailure* stated, const std::string& operation, const std::string& input,
                 const std::string& argument, const std::string& message, const std::string& model,
                 const std::string& entity, std::size_t entities) {
    entry& e = classes[std::make_tuple(stated != nullptr, operation, input, message)];
    e.stated = stated;
    if (!argument.empty()) e.arguments.insert(argument);
    // The value is the index the new place will have in e.at. An entity already seen keeps its old
    // index, so failing with arguments "a" and then "b" leaves one place holding both, and
    // entities is added once.
    const auto seen = e.seen.emplace(model + ": " + entity, e.at.size());
    if (seen.second) {
        e.entities += entities;
        e.at.push_back({model, entity, {}});
    }
    if (!argument.empty()) e.at[seen.first->second].arguments.insert(argument);
    e.models.insert(model);
}

// Records the arguments of a call whether or not it failed; lines() compares a place's arguments
// with this set.
void census::tried(const std::string& operation, const std::string& input, const std::string& model,
                   const std::string& argument) {
    calls[std::make_tuple(operation, input, model)].insert(argument);
}

std::size_t census::unstatedClasses() const {
    std::size_t n = 0;
    for (const auto& c : classes) n += !std::get<0>(c.first);
    return n;
}

// Prints the stated or the unstated classes, one entry each, such as: 3 in 2 models: area of face
// | u, v | "message", followed by the page if stated and then the examples.
std::string census::lines(bool stated) const {
    std::ostringstream os;
    for (const auto& c : classes) {
        if (std::get<0>(c.first) != stated) continue;
        const entry& e = c.second;
        os << "  " << e.entities << " in " << e.models.size() << " model"
           << (e.models.size() == 1 ? "" : "s") << ": " << std::get<1>(c.first);
        if (!std::get<2>(c.first).empty()) os << " of " << std::get<2>(c.first);
        const char* sep = " | ";
        for (const std::string& a : e.arguments) {
            os << sep << a;
            sep = ", ";
        }
        os << " | \"" << std::get<3>(c.first) << "\"";
        if (e.stated != nullptr) os << " (" << e.stated->page << ")";
        os << "\n      e.g.";
        const std::vector<std::string> shown =
            examples(e, [&](const std::string& model) -> const std::set<std::string>& {
                // The lambda returns a reference, so the empty set for a model with no recorded
                // calls has to outlive the call.
                static const std::set<std::string> none;
                const auto t = calls.find(std::make_tuple(std::get<1>(c.first), std::get<2>(c.first), model));
                return t == calls.end() ? none : t->second;
            });
        for (std::size_t i = 0; i < shown.size(); ++i) os << (i == 0 ? " " : "; ") << shown[i];
        os << "\n";
    }
    return os.str();
}

void deviations::compared(tally& t, double error, double tolerance,
                          const std::function<std::string()>& where) {
    ++t.compared;
    const bool within = error <= tolerance;
    // With a zero tolerance, an exact match gives 0 and a positive error gives infinity, which
    // avoids dividing by zero.
    const double ratio = tolerance > 0 ? error / tolerance : (error > 0 ? HUGE_VAL : 0.0);
    // An empty worstAt lets the first comparison register even at ratio 0, so the report has a
    // place to name.
    const bool worst = ratio > t.worst || t.worstAt.empty();
    if (within && !worst) return;
    const std::string at = where();
    if (worst) {
        t.worst = ratio;
        t.worstAt = at;
    }
    if (within) return;
    ++t.failed;
    // Just the first three failures are kept as examples, while failed counts them all.
    if (t.examples.size() < 3) t.examples.push_back(at);
}

// Sums failed comparisons over the checks, so one check with five failures adds five.
std::size_t deviations::failing() const {
    std::size_t n = 0;
    for (const auto& c : checks) n += c.second.failed;
    return n;
}

std::string deviations::lines() const {
    std::ostringstream os;
    for (const auto& c : checks) {
        const tally& t = c.second;
        if (t.compared == 0) continue;
        os << "  " << c.first << ": " << t.compared << " compared, " << t.failed << " outside; the worst "
           << t.worst << " times the tolerance at " << t.worstAt;
        if (t.failed > 0) {
            os << "\n      e.g.";
            for (std::size_t i = 0; i < t.examples.size(); ++i) os << (i == 0 ? " " : "; ") << t.examples[i];
        }
        os << "\n";
    }
    return os.str();
}

} // namespace modelWalk

#include "CLA/dataBase/dataBase.hpp"

#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>

#include "CLA/util/convert.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/fileOutput.hpp"

namespace dravik {
namespace cla {

// ---------------------------------------------------------------------------
// Lifecycle

dataBase::dataBase() : units() {}

dataBase::dataBase(const dataBase& in) try : units(in) {
    id = in.id;
    materials = in.materials;
    laminates = in.laminates;
    loads = in.loads;
}
DRAVIK_TRACE("dataBase::dataBase")

// The members release themselves: clear would reset the units, which
// allocates, and a destructor must neither allocate nor let anything out.
dataBase::~dataBase() = default;

dataBase& dataBase::operator=(const dataBase& in) {
    try {
        if (&in != this) {
            // Copied aside first: a failure leaves this database as it was.
            idfier newId(in.id);
            materialMap newMaterials(in.materials);
            laminateMap newLaminates(in.laminates);
            loadMap newLoads(in.loads);
            units::operator=(in);
            id = std::move(newId);
            materials.swap(newMaterials);
            laminates.swap(newLaminates);
            loads.swap(newLoads);
        }
    }
    DRAVIK_TRACE("dataBase::operator=(const dataBase &in)")
    return *this;
}

dataBase& dataBase::operator=(dataBase&& in) noexcept {
    if (&in != this) {
        units::operator=(in);
        id = std::move(in.id);
        materials.swap(in.materials);
        laminates.swap(in.laminates);
        loads.swap(in.loads);
    }
    return *this;
}

void dataBase::clear() {
    try {
        id = std::string();
        materials.clear();
        laminates.clear();
        loads.clear();
        units::clear();
    }
    DRAVIK_TRACE("dataBase::clear(void)")
}

void dataBase::setId(const idfier& Id) {
    try {
        convert::checkNeutralId("dataBase::setId", Id);
        id = Id;
    }
    DRAVIK_TRACE("dataBase::setId(const idfier &Id)")
}

// ---------------------------------------------------------------------------
// Entities

material* dataBase::getMaterial(const idfier& matId) const {
    try {
        const materialMap::iterator it = materials.find(matId);
        if (it != materials.end()) return &it->second;
        return stagedFor == nullptr ? nullptr : stagedFor->getMaterial(matId);
    }
    DRAVIK_TRACE("dataBase::getMaterial(const idfier &matId)")
}

laminate* dataBase::getLaminate(const idfier& lamId) const {
    try {
        const laminateMap::iterator it = laminates.find(lamId);
        return it == laminates.end() ? nullptr : &it->second;
    }
    DRAVIK_TRACE("dataBase::getLaminate(const idfier &lamId)")
}

load* dataBase::getLoad(const idfier& loadId) const {
    try {
        const loadMap::iterator it = loads.find(loadId);
        return it == loads.end() ? nullptr : &it->second;
    }
    DRAVIK_TRACE("dataBase::getLoad(const idfier &loadId)")
}

namespace {

// Stores a copy of arg under id and returns the stored entity. An existing
// entry is overwritten in place, so that pointers handed out earlier stay
// valid and show the new content: by a copy made aside and moved in, so that
// a failing copy leaves it as it was. A new entry is copy-built, so that a
// failing copy stores nothing.
template <class Map>
typename Map::mapped_type& store(Map& m, const idfier& id, const typename Map::mapped_type& arg) {
    typename Map::iterator it = m.lower_bound(id);
    if (it != m.end() && !(id < it->first)) {
        typename Map::mapped_type copy(arg);
        it->second = std::move(copy);
        return it->second;
    }
    return m.emplace_hint(it, id, arg)->second;
}

// Moves each staged entity whose identifier the target holds already into
// the target's entity, in place, as store does.
template <class Map>
void assignRedefined(Map& target, Map& staged) noexcept {
    for (typename Map::value_type& entry : staged) {
        const typename Map::iterator it = target.find(entry.first);
        if (it != target.end()) it->second = std::move(entry.second);
    }
}

} // namespace

void dataBase::stageOn(const dataBase& target) {
    id = target.id;
    units::operator=(target);
    stagedFor = &target;
}

void dataBase::takeOverStaged(dataBase& staged) noexcept {
    // Nothing here allocates: the redefinitions are moved in, the rest moves
    // map nodes and swaps values.
    assignRedefined(materials, staged.materials);
    assignRedefined(laminates, staged.laminates);
    assignRedefined(loads, staged.loads);
    materials.merge(staged.materials);
    laminates.merge(staged.laminates);
    loads.merge(staged.loads);
    std::swap(id, staged.id);
    std::swap(unitWord, staged.unitWord);
}

namespace {

bool usesMaterial(const laminate& lam, const idfier& matId) {
    const int n = lam.getNbrPlies();
    for (int i = 0; i < n; ++i)
        if (lam.getPly(i)->matId == matId) return true;
    return false;
}

} // namespace

bool dataBase::computable(const laminate& lam) const {
    const int n = lam.getNbrPlies();
    for (int i = 0; i < n; ++i) {
        const material* mat = getMaterial(lam.getPly(i)->matId);
        if (mat == nullptr || !mat->stiffnessFault().empty()) return false;
    }
    return true;
}

void dataBase::insertMaterial(const material& arg) {
    try {
        const idfier& key = arg.getId();
        // A staging database takes in the laminates of its target that use
        // the material, so that they are computed with it and replace the
        // target's when the staged content is taken over.
        if (stagedFor != nullptr)
            for (const laminateMap::value_type& entry : stagedFor->laminates)
                if (laminates.count(entry.first) == 0 && usesMaterial(entry.second, key))
                    laminates.emplace(entry.first, entry.second);
        std::vector<laminate*> users;
        for (laminateMap::value_type& entry : laminates)
            if (usesMaterial(entry.second, key)) users.push_back(&entry.second);
        if (users.empty()) {
            store(materials, key, arg);
            return;
        }
        // The laminates that use the material are computed again with it,
        // on copies and against the database as it will be: a failure leaves
        // the database as it was. One that cannot be computed (another of
        // its materials missing or of undefined stiffness) counts as not
        // calculated.
        dataBase trial;
        trial.stageOn(*this);
        trial.materials.emplace(key, arg);
        std::vector<laminate> computed;
        computed.reserve(users.size());
        for (laminate* user : users) {
            computed.push_back(*user);
            if (trial.computable(computed.back()))
                computed.back().calcLaminateProperties(trial);
            else
                computed.back().markPropertiesNotCalculated();
        }
        const materialMap::iterator it = materials.find(key);
        if (it != materials.end())
            it->second = std::move(trial.materials.begin()->second);
        else
            materials.merge(trial.materials);
        for (std::size_t i = 0; i < users.size(); ++i) users[i]->takeProperties(computed[i]);
    }
    DRAVIK_TRACE("dataBase::insertMaterial(const material &arg)")
}

// The stored copy counts as not calculated until its calculation against
// this database has passed, whatever the argument carried.
void dataBase::insertLaminate(const laminate& arg) {
    try {
        laminate& stored = store(laminates, arg.getId(), arg);
        stored.markPropertiesNotCalculated();
        stored.calcLaminateProperties(*this);
    }
    DRAVIK_TRACE("dataBase::insertLaminate(const laminate &arg)")
}

void dataBase::storeAsRead(const laminate& arg) {
    laminate& stored = store(laminates, arg.getId(), arg);
    stored.markPropertiesNotCalculated();
    if (computable(stored)) stored.calcLaminateProperties(*this);
}

void dataBase::insertLaminateAllOrNothing(const laminate& arg) {
    try {
        laminate computed(arg);
        computed.calcLaminateProperties(*this);
        store(laminates, arg.getId(), computed);
    }
    DRAVIK_TRACE("dataBase::insertLaminate(const laminate &arg)")
}

void dataBase::insertLoad(const load& arg) {
    try {
        store(loads, arg.getId(), arg);
    }
    DRAVIK_TRACE("dataBase::insertLoad(const load &arg)")
}

void dataBase::eraseMaterial(const idfier& matId) {
    try {
        // The laminates that use it can no longer be computed.
        if (materials.count(matId) != 0)
            for (laminateMap::value_type& entry : laminates)
                if (usesMaterial(entry.second, matId)) entry.second.markPropertiesNotCalculated();
        materials.erase(matId);
    }
    DRAVIK_TRACE("dataBase::eraseMaterial(const idfier &matId)")
}

void dataBase::eraseLaminate(const idfier& lamId) {
    try {
        laminates.erase(lamId);
    }
    DRAVIK_TRACE("dataBase::eraseLaminate(const idfier &lamId)")
}

void dataBase::eraseLoad(const idfier& loadId) {
    try {
        loads.erase(loadId);
    }
    DRAVIK_TRACE("dataBase::eraseLoad(const idfier &loadId)")
}

// ---------------------------------------------------------------------------
// Unit changes over all entities

void dataBase::setDbUnits(const std::map<std::string, std::string>& data) {
    try {
        units::setUnits(data);
    }
    DRAVIK_TRACE("dataBase::setDbUnits(const map<string,string> &data)")
}

// Every change over the entities is first run on a copy of the database:
// only when it passes there is it run on this one. The change depends on
// nothing but the entities' definitions and the target, so that the second
// run meets no failure the first did not; it takes the laminate properties
// that the first computed instead of computing them again, so that it
// allocates nothing that a lack of memory could stop halfway, and the change
// is all or nothing. Running it in place keeps the stored entities, the
// pointers handed out and the laminate responses a relabelling keeps.
void dataBase::changeChecked(const std::function<void(dataBase&, dataBase*)>& change) {
    dataBase trial(*this);
    change(trial, nullptr);
    change(*this, &trial);
}

namespace {

void convertMaterials(dataBase::materialMap& materials, const units& target) {
    for (dataBase::materialMap::value_type& entry : materials) entry.second.changeUnits(target);
}

void convertLoads(dataBase::loadMap& loads, const units& target) {
    for (dataBase::loadMap::value_type& entry : loads) entry.second.changeUnits(target);
}

} // namespace

namespace {

// Each laminate after its own change: its properties computed against db,
// or taken from the laminate of computed that bears its identifier.
void completeLaminates(dataBase::laminateMap& laminates, const dataBase& db, dataBase* computed,
                       const std::function<void(laminate&)>& change) {
    for (dataBase::laminateMap::value_type& entry : laminates) {
        change(entry.second);
        if (computed == nullptr)
            entry.second.calcLaminateProperties(db);
        else
            entry.second.takeProperties(*computed->getLaminate(entry.first));
    }
}

} // namespace

void dataBase::convertLaminates(const units& target, dataBase* computed) {
    completeLaminates(laminates, *this, computed,
                      [&target](laminate& lam) { lam.changeUnits(target); });
}

// The target is copied first: it may be the unit system of one of the
// entities that the change touches.
void dataBase::changeUnitsAllMaterials(const units& in) {
    try {
        const units target(in);
        changeChecked([&](dataBase& db, dataBase*) { convertMaterials(db.materials, target); });
    }
    DRAVIK_TRACE("dataBase::changeUnitsAllMaterials(const units &in)")
}

void dataBase::changeUnitsAllMaterials(const std::map<std::string, std::string>& data) {
    const char* const f = "dataBase::changeUnitsAllMaterials(const map<string,string> &data)";
    try {
        changeUnitsAllMaterials(units::conversionTarget(data, f));
    }
    DRAVIK_TRACE(f)
}

void dataBase::changeUnitsAllLaminates(const units& in) {
    try {
        const units target(in);
        changeChecked(
            [&](dataBase& db, dataBase* computed) { db.convertLaminates(target, computed); });
    }
    DRAVIK_TRACE("dataBase::changeUnitsAllLaminates(const units &in)")
}

void dataBase::changeUnitsAllLaminates(const std::map<std::string, std::string>& data) {
    const char* const f = "dataBase::changeUnitsAllLaminates(const map<string,string> &data)";
    try {
        changeUnitsAllLaminates(units::conversionTarget(data, f));
    }
    DRAVIK_TRACE(f)
}

void dataBase::changeUnitsAllLoads(const units& in) {
    try {
        const units target(in);
        changeChecked([&](dataBase& db, dataBase*) { convertLoads(db.loads, target); });
    }
    DRAVIK_TRACE("dataBase::changeUnitsAllLoads(const units &in)")
}

void dataBase::changeUnitsAllLoads(const std::map<std::string, std::string>& data) {
    const char* const f = "dataBase::changeUnitsAllLoads(const map<string,string> &data)";
    try {
        changeUnitsAllLoads(units::conversionTarget(data, f));
    }
    DRAVIK_TRACE(f)
}

void dataBase::changeUnitsAllEntities(const units& in) {
    try {
        const units target(in);
        changeChecked([&](dataBase& db, dataBase* computed) {
            convertMaterials(db.materials, target);
            db.convertLaminates(target, computed);
            convertLoads(db.loads, target);
            db.units::setUnits(target);
        });
    }
    DRAVIK_TRACE("dataBase::changeUnitsAllEntities(const units &in)")
}

void dataBase::changeUnitsAllEntities(const std::map<std::string, std::string>& data) {
    const char* const f = "dataBase::changeUnitsAllEntities(const map<string,string> &data)";
    try {
        changeUnitsAllEntities(units::conversionTarget(data, f));
    }
    DRAVIK_TRACE(f)
}

namespace {

template <class Map>
void relabel(Map& m, const std::map<std::string, std::string>& data) {
    for (typename Map::value_type& entry : m) entry.second.setUnits(data);
}

} // namespace

void dataBase::relabelLaminates(const std::map<std::string, std::string>& data,
                                dataBase* computed) {
    completeLaminates(laminates, *this, computed,
                      [&data](laminate& lam) { lam.setUnits(data); });
}

void dataBase::setUnitsAllMaterials(const std::map<std::string, std::string>& data) {
    try {
        changeChecked([&](dataBase& db, dataBase*) { relabel(db.materials, data); });
    }
    DRAVIK_TRACE("dataBase::setUnitsAllMaterials(const map<string,string> &data)")
}

void dataBase::setUnitsAllLaminates(const std::map<std::string, std::string>& data) {
    try {
        changeChecked(
            [&](dataBase& db, dataBase* computed) { db.relabelLaminates(data, computed); });
    }
    DRAVIK_TRACE("dataBase::setUnitsAllLaminates(const map<string,string> &data)")
}

void dataBase::setUnitsAllLoads(const std::map<std::string, std::string>& data) {
    try {
        changeChecked([&](dataBase& db, dataBase*) { relabel(db.loads, data); });
    }
    DRAVIK_TRACE("dataBase::setUnitsAllLoads(const map<string,string> &data)")
}

void dataBase::setUnitsAllEntities(const std::map<std::string, std::string>& data) {
    try {
        changeChecked([&](dataBase& db, dataBase* computed) {
            relabel(db.materials, data);
            db.relabelLaminates(data, computed);
            relabel(db.loads, data);
            db.units::setUnits(data);
        });
    }
    DRAVIK_TRACE("dataBase::setUnitsAllEntities(const map<string,string> &data)")
}

void dataBase::reInitAllLaminateReponses() const {
    try {
        for (laminateMap::value_type& entry : laminates) entry.second.reInitResponse();
    }
    DRAVIK_TRACE("dataBase::reInitAllLaminateReponses(...)")
}

// ---------------------------------------------------------------------------
// Neutral text file: writer

void dataBase::addNeutralLines(std::vector<std::string>& lines) const {
    try {
        lines.push_back("version=1;2;0");
        lines.push_back("ID=" + convert::toNtrlStr(id));
        std::vector<std::string> unitLines;
        units::getNeutralLines(unitLines);
        if (unitLines.size() == 1) {
            convert::stripWhites(unitLines[0]);
            lines.push_back(unitLines[0]);
        }
        for (const materialMap::value_type& entry : materials) entry.second.addNeutralLines(lines);
        for (const laminateMap::value_type& entry : laminates) entry.second.addNeutralLines(lines);
        for (const loadMap::value_type& entry : loads) entry.second.addNeutralLines(lines);
    }
    DRAVIK_TRACE("dataBase::addNeutralLines(...)")
}

void dataBase::getNeutralLines(std::vector<std::string>& lines) const {
    try {
        lines.clear();
        addNeutralLines(lines);
    }
    DRAVIK_TRACE("dataBase::getNeutralLines(...)")
}

void dataBase::writeNeutralFile(const std::string& fileName) const {
    try {
        // Every line is built before the file is opened, so that a failing
        // block writer leaves an existing file as it was; the file is
        // replaced once written whole, so that a failed write does too.
        std::vector<std::string> lines;
        getNeutralLines(lines);
        fileOutput file;
        if (!file.open(fileName, fileOutput::mode::replace))
            DRAVIK_RAISE("dataBase::writeNeutralFile(...)",
                         "cannot open file \"" + fileName + "\"" + causeSuffix(file.cause()) + ".");
        for (const std::string& line : lines) file.stream() << line << '\n';
        if (!file.finish())
            DRAVIK_RAISE("dataBase::writeNeutralFile(...)",
                         "cannot write file \"" + fileName + "\"" + causeSuffix(file.cause()) + ".");
    }
    DRAVIK_TRACE("dataBase::writeNeutralFile(...)")
}

// ---------------------------------------------------------------------------
// Neutral text file: reader

void dataBase::readNeutralFile(const std::string& fileName) {
    try {
        std::ifstream is(fileName.c_str());
        if (!is.is_open())
            DRAVIK_RAISE("dataBase::readNeutralFile", "cannot open file \"" + fileName + "\".");
        // Lines are read whole, whatever their length: the writer puts no
        // bound on them (long identifier texts) and nothing may be lost.
        // The pass that meets the end of the file gives one last empty line.
        std::vector<std::string> lines;
        std::string line;
        while (!is.fail()) {
            std::getline(is, line);
            if (!line.empty() && line[line.size() - 1] == '\r') line.erase(line.size() - 1);
            lines.push_back(line);
        }
        // The stream keeps a failure to read (memory lacking for a growing
        // line, an input error) to itself: the lines read so far would
        // replace the whole database.
        if (is.bad())
            DRAVIK_RAISE("dataBase::readNeutralFile", "cannot read file \"" + fileName + "\".");
        is.close();
        initWithNeutralLines(lines);
    }
    DRAVIK_TRACE("dataBase::readNeutralFile(...)")
}

void dataBase::initWithNeutralLines(const std::vector<std::string>& lines) {
    try {
        // An empty database reads the lines, then takes the place of this
        // one's content: nothing is copied, and a failing read leaves this
        // database as it was.
        dataBase staged;
        staged.scanNeutralLines(lines);
        std::swap(id, staged.id);
        std::swap(unitWord, staged.unitWord);
        materials.swap(staged.materials);
        laminates.swap(staged.laminates);
        loads.swap(staged.loads);
    }
    DRAVIK_TRACE("dataBase::initWithNeutralLines(...)")
}

namespace {

bool beginsWith(const std::string& s, const char* prefix) {
    return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

} // namespace

void dataBase::scanNeutralLines(const std::vector<std::string>& lines) {
    try {
        if (lines.empty()) return;

        std::string key;
        std::vector<std::string> values;
        convert::splitKeyValues(lines[0], key, values);
        if (key != "version" || values.size() != 3)
            DRAVIK_RAISE("dataBase::scanNeutralLines(...)", "first line must define the version");
        int version[3] = {-1, -1, -1};
        for (int i = 0; i < 3; ++i) convert::fromNtrlStr(values[i], version[i]);
        if (version[0] != 1 || version[1] < 0 || version[1] > 2 || version[2] != 0)
            DRAVIK_RAISE("dataBase::scanNeutralLines(...)", "invalid version");

        dataBase staged;
        staged.stageOn(*this);
        material mat;
        laminate lam;
        load ld;
        std::vector<std::string> block;
        std::size_t blockFirstLine = 0;
        std::vector<std::string> unitLine(1);
        const std::size_t n = lines.size();
        for (std::size_t i = 1; i < n; ++i) {
            const std::string& line = lines[i];
            convert::splitKeyValues(line, key, values);
            if (i == 1 && key == "ID") {
                if (values.size() != 1)
                    DRAVIK_RAISE("dataBase::scanNeutralLines(...)",
                                 "ID line must be followed by a single idfier");
                convert::fromNtrlStr(values[0], staged.id);
                continue;
            }
            if (i <= 2 && key == "UNITS") {
                unitLine[0] = line;
                const convert::lineOrigin unitsAt(i + 1);
                staged.units::scanNeutralLines(unitLine);
                continue;
            }
            if (block.empty()) blockFirstLine = i + 1;
            block.push_back(line);
            if (!beginsWith(line, "END")) continue;
            // The END line alone decides the kind of the block. Lines between
            // blocks that close nothing named ("END" alone) are dropped; a
            // block of a kind that no reader knows is an error, not a loss.
            const convert::lineOrigin blockAt(blockFirstLine);
            if (line.find("Material") != std::string::npos) {
                mat.scanNeutralLines(block);
                staged.insertMaterial(mat);
            } else if (line.find("Laminate") != std::string::npos) {
                lam.scanNeutralLines(block);
                staged.storeAsRead(lam);
            } else if (line.find("Load") != std::string::npos) {
                // The load reader keeps the identifier its load held: a block
                // without ID line would take the previous block's and
                // replace that load.
                ld.clear();
                ld.scanNeutralLines(block);
                staged.insertLoad(ld);
            } else {
                for (const std::string& b : block)
                    if (b.find("BEGIN") != std::string::npos)
                        DRAVIK_RAISE("dataBase::scanNeutralLines(...)",
                                     convert::lineOrigin::at(block.size() - 1) +
                                         "unknown block \"" + line + "\"");
            }
            block.clear();
        }
        // What follows the last END line is dropped, unless it is a block
        // that was begun and never ended: the lines were cut short, and
        // dropping the block silently would lose an entity.
        for (const std::string& line : block)
            if (line.find("BEGIN") != std::string::npos)
                DRAVIK_RAISE("dataBase::scanNeutralLines(...)",
                             "line " + std::to_string(blockFirstLine) +
                                 ": last block has no END line");
        takeOverStaged(staged);
    }
    DRAVIK_TRACE("dataBase::scanNeutralLines(...)")
}

// ---------------------------------------------------------------------------
// EDF files

namespace {

bool isEdfSectionName(const std::string& name) {
    return name == "ply" || name == "laminate" || name == "loading";
}

} // namespace

void dataBase::readEdf(const std::string& fileName) {
    try {
        std::ifstream is(fileName.c_str());
        if (!is.is_open()) DRAVIK_RAISE("dataBase::readEdf", "impossible to open file");
        dataBase staged;
        staged.stageOn(*this);
        std::string sectionName;
        std::vector<std::string> sectionLines;
        std::size_t lineNumber = 0, sectionFirstLine = 1;
        // Hands the section read so far to its reader. A section under a
        // header that names no reader (a misspelt "[lamnate]") is reported
        // with the header's line rather than lost without a word; the lines
        // above the first header belong to no section.
        const auto handOver = [&]() {
            if (sectionFirstLine > 1 && !isEdfSectionName(sectionName))
                dravik::out() << "line " << sectionFirstLine - 1 << ": unknown section \"[" << sectionName
                              << "]\" dropped" << std::endl;
            const convert::lineOrigin origin(sectionFirstLine);
            staged.interpretEdfLines(sectionName, sectionLines);
        };
        std::string line;
        // Lines are read whole, whatever their length, and a carriage return
        // ending a line is dropped, so that files with CR LF line ends read
        // like the others.
        while (std::getline(is, line)) {
            ++lineNumber;
            if (!line.empty() && line[line.size() - 1] == '\r') line.erase(line.size() - 1);
            const std::size_t open = line.find('[');
            const std::size_t close = line.find(']');
            if (open != std::string::npos && close != std::string::npos) {
                // A ']' before the '[' leaves the rest of the line as the name.
                std::string newName =
                    close > open ? line.substr(open + 1, close - open - 1) : line.substr(open + 1);
                handOver();
                sectionName.swap(newName);
                sectionFirstLine = lineNumber + 1;
            } else {
                sectionLines.push_back(line);
            }
        }
        if (is.bad()) DRAVIK_RAISE("dataBase::readEdf", "cannot read file \"" + fileName + "\"");
        handOver();
        is.close();
        takeOverStaged(staged);
    }
    DRAVIK_TRACE("dataBase::readEdf(...)")
}

bool dataBase::reserveEdfPlies(std::size_t n) {
    const std::size_t before = stagedFor == nullptr ? 0 : edfPliesReserved;
    if (n > maxEdfPlies - before) return false;
    if (stagedFor != nullptr) edfPliesReserved = before + n;
    return true;
}

void dataBase::interpretEdfLines(std::string& sectionName, std::vector<std::string>& lines) {
    try {
        if (sectionName == "ply")
            material::scanEdfLines(this, sectionName, lines);
        else if (sectionName == "laminate")
            laminate::scanEdfLines(this, sectionName, lines);
        else if (sectionName == "loading")
            load::scanEdfLines(this, sectionName, lines);
        lines.clear();
    }
    DRAVIK_TRACE("dataBase::interpretEdfLines(...)")
}

void dataBase::buildEdfParams(const std::vector<std::string>& lines, edfParams& params) {
    try {
        std::vector<std::size_t> lineIndexes;
        buildEdfParams(lines, params, lineIndexes);
    }
    DRAVIK_TRACE("dataBase::buildEdfParams(...)")
}

void dataBase::buildEdfParams(const std::vector<std::string>& lines, edfParams& params,
                              std::vector<std::size_t>& lineIndexes) {
    try {
        params.clear();
        lineIndexes.clear();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            const std::size_t first = line.find_first_not_of(" \t\r");
            const std::size_t last = line.find_last_not_of(" \t\n\r");
            // Empty lines, and lines of nothing but blanks, tabs and carriage
            // returns, carry no parameter.
            if (first == std::string::npos || last == std::string::npos || last < first)
                continue;
            const std::size_t equals = line.find('=');
            if (equals == std::string::npos) {
                params.emplace_back(line.substr(first, last - first + 1), "__void__");
            } else {
                std::string value;
                if (last > equals) value.assign(line, equals + 1, last - equals);
                // An "=" ahead of the first character that counts gives an
                // empty key.
                params.emplace_back(equals > first ? line.substr(first, equals - first)
                                                   : std::string(),
                                    std::move(value));
            }
            lineIndexes.push_back(i);
        }
    }
    DRAVIK_TRACE("dataBase::buildEdfParams(...)")
}

namespace {

std::string edfLineText(const dataBase::edfParams::value_type& pair) {
    return pair.first + "=" + pair.second;
}

} // namespace

float dataBase::edfReal(const char* functionText, const edfParams::value_type& pair,
                        std::size_t lineIndex) {
    float value = 0.0f;
    if (!convert::readField(pair.second, value, false) || !std::isfinite(value))
        DRAVIK_RAISE(functionText, convert::lineOrigin::at(lineIndex) + "no number in \"" +
                                       edfLineText(pair) + "\"");
    return value;
}

int dataBase::edfInteger(const char* functionText, const edfParams::value_type& pair,
                         std::size_t lineIndex) {
    int value = 0;
    if (!convert::readField(pair.second, value))
        DRAVIK_RAISE(functionText, convert::lineOrigin::at(lineIndex) + "no integer in \"" +
                                       edfLineText(pair) + "\"");
    return value;
}

} // namespace cla
} // namespace dravik

/*
 * Translates between numeric result-type codes and their display names, from one constant table
 * compiled into the program. initMappings turns that table into two class-wide maps, ids2names for
 * code to name and names2ids for name to code. The second map is derived from the first and also
 * marks completion, so the order of the two fills matters. The fill runs under a mutex reached
 * through an accessor function, and a separate mutex is defined here for resTypeTable. A new
 * result type is added as a row of the table; both directions then follow from it.
 */
#include <mutex>
#include <utility>

#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/dataBase/resTypeTable.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/libMutex.hpp"

namespace dravik {
namespace common {

DRAVIK_RES_TYPE_LOOKUPS(dataBase::resTypes)

namespace {

// One row of the constant table. It holds only plain data, so the rows can be written as brace
// lists, and the text stays a pointer to a string literal, which lives as long as the program.
struct resTypeRow {
    // Must be unique within the table: emplace adds nothing for a code already present, so a
    // second row with the same code would be dropped silently. The value -1 of the NONE row lies
    // outside the numbered families.
    int id;
    // Must be unique too, since it becomes the key of the reverse map: two codes sharing a text
    // would leave only one of them reachable by name. Commas belong to the text, so
    // "Displacements, Scalar" is a single name, and spelling, case and spacing all count in a
    // comparison.
    const char* name;
};

// Each family starts at a multiple of 100 and is numbered on from there.
const resTypeRow resTypeRows[] = {
    {-1, "NONE"},
    {10000, "Coordinates"},
    {11000, "Displacements, Translational"},
    {11001, "Displacements, Rotational"},
    {11002, "Displacements, Scalar"},
    {11003, "Velocities, Translational"},
    {11004, "Velocities, Rotational"},
    {11005, "Velocities, Scalar"},
    {11006, "Accelerations, Translational"},
    {11007, "Accelerations, Rotational"},
    {11008, "Accelerations, Scalar"},
    {11009, "Applied Loads, Forces"},
    {11010, "Applied Loads, Moments"},
    {11011, "MPC Forces, Forces"},
    {11012, "MPC Forces, Moments"},
    {11013, "MPC Forces, Scalar"},
    {11014, "SPC Forces, Forces"},
    {11015, "SPC Forces, Moments"},
    {11016, "SPC Forces, Scalar"},
    {11017, "Reaction Forces, Forces"},
    {11018, "Reaction Forces, Moments"},
    {11019, "Reaction Forces, Scalar"},
    {11020, "Contact, Contact Pressure"},
    {11021, "Contact, Friction Stress"},
    {11022, "Contact, Nodal Distance"},
    {11023, "Contact, Normal Distance"},
    {11024, "Temperature"},
    {11025, "Temperature Variation Rate"},
    {11100, "Grid Point Forces, Internal Forces"},
    {11101, "Grid Point Forces, Internal Moments"},
    {11102, "Grid Point Forces, MPC Forces"},
    {11103, "Grid Point Forces, MPC Moments"},
    {11104, "Grid Point Forces, SPC Forces"},
    {11105, "Grid Point Forces, SPC Moments"},
    {11106, "Grid Point Forces, Applied Forces"},
    {11107, "Grid Point Forces, Applied Moments"},
    {11108, "Grid Point Forces, Reaction Forces"},
    {11109, "Grid Point Forces, Reaction Moments"},
    {11110, "Grid Point Forces, Total Forces"},
    {11111, "Grid Point Forces, Total Moments"},
    {11200, "Mechanical Strain Tensor"},
    {11201, "Strain Tensor"},
    {11202, "Stress Tensor"},
    {11203, "Effective Plastic Strain"},
    {11204, "Effective Creep Strain"},
    {11205, "Element Strain Energy"},
    {11206, "Element Strain Energy (Density)"},
    {11207, "Element Strain Energy (Percent of Total)"},
    {11208, "Element Kinetic Energy"},
    {11209, "Element Kinetic Energy (Density)"},
    {11210, "Element Kinetic Energy (Percent of Total)"},
    {11211, "Element Energy Loss"},
    {11212, "Element Energy Loss (Density)"},
    {11213, "Element Energy Loss (Percent of Total)"},
    {11300, "Beam Axial Strain for Axial Loads"},
    {11301, "Beam Axial Strain for Bending Loads"},
    {11302, "Beam Axial Strain for Total Loads"},
    {11303, "Beam Shear Strain for Torsion Loads"},
    {11304, "Beam Shear Strain for Total Loads"},
    {11305, "Beam Axial Stress for Axial Loads"},
    {11306, "Beam Axial Stress for Bending Loads"},
    {11307, "Beam Axial Stress for Total Loads"},
    {11308, "Beam Shear Stress for Torsion Loads"},
    {11309, "Beam Shear Stress for Total Loads"},
    {11310, "Beam Forces"},
    {11311, "Beam Moments"},
    {11312, "Beam Warping Torque"},
    {11313, "Beam Deformations"},
    {11314, "Beam Velocities"},
    {11400, "Bush Forces Stress Tensor"},
    {11401, "Bush Forces Strain Tensor"},
    {11402, "Bush Moments Stress Tensor"},
    {11403, "Bush Moments Strain Tensor"},
    {11404, "Bush Plastic Strain"},
    {11405, "Spring Scalar Strain"},
    {11406, "Spring Scalar Stress"},
    {11407, "Spring Scalar Forces"},
    {11500, "Curvature Tensor"},
    {11501, "Shell Forces"},
    {11502, "Shell Moments"},
    {11600, "Shear Panel Strain, Max"},
    {11601, "Shear Panel Strain, Average"},
    {11602, "Shear Panel Stress, Max"},
    {11603, "Shear Panel Stress, Average"},
    {11700, "Composite Failure Index, Tsai-Hill Version 1"},
    {11701, "Composite Failure Index, Tsai-Hill Version 2"},
    {11702, "Composite Failure Index, Tsai-Hill Version 3"},
    {11703, "Composite Failure Index, Tsai-Wu"},
    {11704, "Composite Failure Index, Hoffman"},
    {11705, "Composite Failure Index, Hashin Version 1"},
    {11706, "Composite Failure Index, Hashin Version 2"},
    {11707, "Composite Failure Index, Hashin Version 3"},
    {11708, "Composite Failure Index, Maximum Strain"},
    {11709, "Composite Failure Index, Maximum Strain, CompMax"},
    {11710, "Composite Failure Index, Maximum Stress"},
    {11711, "Composite Failure Index, Maximum Stress, CompMax"},
    {11712, "Composite Failure Index, Stress Ratio"},
    {11713, "Composite Failure Index, Strain Ratio"},
    {11714, "Composite Failure Index, Rice and Tracey"},
    {11715, "Composite Failure Index, Interlaminar Shear Stress"},
    {11800, "Composite Critical Ply Failure Index, Tsai-Hill Version 1"},
    {11801, "Composite Critical Ply Failure Index, Tsai-Hill Version 2"},
    {11802, "Composite Critical Ply Failure Index, Tsai-Hill Version 3"},
    {11803, "Composite Critical Ply Failure Index, Tsai-Wu"},
    {11804, "Composite Critical Ply Failure Index, Hoffman"},
    {11805, "Composite Critical Ply Failure Index, Hashin Version 1"},
    {11806, "Composite Critical Ply Failure Index, Hashin Version 2"},
    {11807, "Composite Critical Ply Failure Index, Hashin Version 3"},
    {11808, "Composite Critical Ply Failure Index, Maximum Strain, CompMax"},
    {11809, "Composite Critical Ply Failure Index, Maximum Stress, CompMax"},
    {11810, "Composite Critical Ply Failure Index, Stress Ratio"},
    {11811, "Composite Critical Ply Failure Index, Strain Ratio"},
    {11812, "Composite Critical Ply Failure Index, Rice and Tracey"},
    {11813, "Composite Critical Ply Failure Index, Interlaminar Shear Stress"},
    {11900, "Composite Critical Ply, Tsai-Hill Version 1"},
    {11901, "Composite Critical Ply, Tsai-Hill Version 2"},
    {11902, "Composite Critical Ply, Tsai-Hill Version 3"},
    {11903, "Composite Critical Ply, Tsai-Wu"},
    {11904, "Composite Critical Ply, Hoffman"},
    {11905, "Composite Critical Ply, Hashin Version 1"},
    {11906, "Composite Critical Ply, Hashin Version 2"},
    {11907, "Composite Critical Ply, Hashin Version 3"},
    {11908, "Composite Critical Ply, Maximum Strain, CompMax"},
    {11909, "Composite Critical Ply, Maximum Stress, CompMax"},
    {11910, "Composite Critical Ply, Stress Ratio"},
    {11911, "Composite Critical Ply, Strain Ratio"},
    {11912, "Composite Critical Ply, Rice and Tracey"},
    {11913, "Composite Critical Ply, Interlaminar Shear Stress"},
    {12000, "Temperature Gradient"},
    {12001, "Conductive Heat Flux"},
    {12002, "Specific Heat Energy"},
    {12003, "Applied Heat Flux"},
};

// The lock of the common table's fill.
libMutex& mappingsLock() {
    // A local static is constructed on the first call, and the language makes that construction
    // happen once even when threads arrive together. The mutex is therefore usable even if another
    // file's static initialisation gets here before this file's own.
    static libMutex m;
    return m;
}
// Initialised with the accessor function itself, not with the mutex, during the static
// initialisation of this file.
const madeAtLoad mappingsLockMade{mappingsLock};

} // namespace

// A different mutex from the one behind mappingsLock: holding one does not keep out a thread that
// takes the other. initMappings takes only mappingsLock. This accessor is a class member, so code
// outside this file can share the lock, whereas mappingsLock is confined to this file by its
// unnamed namespace.
libMutex& resTypeTable::fillLock() {
    static libMutex m;
    return m;
}
const madeAtLoad fillLockMade{resTypeTable::fillLock};

// ids2names is filled first; names2ids is built aside and put in place in
// one step, so that it is either empty (and the next call fills the table
// again) or complete. Readers of two files at once may come here together:
// the fill and the test of its completion hold a lock; once complete, the
// tables are only read.
void dataBase::resTypes::initMappings() {
    try {
        // Taken before the completion test, because another thread may be assigning names2ids at
        // that moment. A thread that waits here finds the map filled once it gets the lock and
        // leaves at the next line. The guard is released on the early return, at the normal end
        // and when an exception leaves the block.
        const std::lock_guard<libMutex> lock(mappingsLock());
        // The test looks at names2ids because ids2names may be only partly filled. If the fill
        // throws at row 11003, ids2names already holds five rows (-1, 10000, 11000, 11001, 11002)
        // while names2ids is still empty. The next call starts again at the first row, adds
        // nothing for those five and carries on. The test relies on the table having at least one
        // row.
        if (!names2ids.empty()) return;
        for (const resTypeRow& row : resTypeRows) ids2names.emplace(row.id, row.name);
        std::map<std::string, int> names;
        // Reads back ids2names rather than the rows, so the reverse map holds only codes that the
        // forward map knows. Each pair is turned round: 11024 with "Temperature" becomes
        // "Temperature" with 11024. If an insertion throws, the local map is discarded and
        // names2ids remains empty.
        for (const auto& p : ids2names) names.emplace(p.second, p.first);
        // Has to stay the last step, since a non-empty names2ids tells later calls that both maps
        // are ready. Moving hands over the finished map instead of copying its strings one by one.
        names2ids = std::move(names);
    }
    // Supplies the handler that the try block needs; by the time it runs, the lock has already
    // been released by unwinding.
    DRAVIK_TRACE("dataBase::resTypes::initMappings")
}

} // namespace common
} // namespace dravik

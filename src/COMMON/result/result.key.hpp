#ifndef DRAVIK_COMMON_RESULT_RESULT_KEY_HPP
#define DRAVIK_COMMON_RESULT_RESULT_KEY_HPP

// The definition of result::key, a part of result.hpp: include that.

#include <cstddef>
#include <iosfwd>
#include <map>
#include <set>
#include <string>

#include "COMMON/result/result.class.hpp"

namespace dravik {

// The address of one result entry: element, node, layer and sub-layer ids,
// ordered by these four ids in that order. The class also carries the
// process-wide vocabulary of layers and sub-layers.
class result::key {
public:
    class layerType {
    public:
        static constexpr int NONE = -999;
        static constexpr int UNDEF = -300;
        static constexpr int Z0 = -100;
        static constexpr int Z1 = -101;
        static constexpr int Z2 = -102;
        static constexpr int PointA = -201;
        static constexpr int PointB = -202;
        static constexpr int PointC = -203;
        static constexpr int PointD = -204;
        static constexpr int PointE = -205;
        static constexpr int PointF = -206;
        static constexpr int BeamPoints = -2001;
        static constexpr int ShellLayers = -2002;
        static constexpr int AllPlies = -2003;
        static constexpr int AllLayers = -2004;

        static bool checkInRange(int layerId, int filterId);
        static bool checkInRange(int layerId, const std::set<int>& filterIds);
    };

    class subLayerType {
    public:
        static constexpr char Top = 103;
        static constexpr char Mid = 102;
        static constexpr char Bottom = 101;
        static constexpr char AllSubLayers = 50;
        static constexpr char NONE = 0;

        static bool bTopEnabled;
        static bool bMidEnabled;
        static bool bBottomEnabled;
    };

    key() : ElemId(-999), NodeId(-999), LayerId(layerType::NONE), SubLayerId(subLayerType::NONE) {
        if (!tablesReady()) fillTablesOnFirstUse("result::key::key(void)");
    }
    key(int ElemId_, int NodeId_, int LayerId_, char SubLayerId_)
        : ElemId(ElemId_), NodeId(NodeId_), LayerId(LayerId_), SubLayerId(SubLayerId_) {
        if (!tablesReady())
            fillTablesOnFirstUse(
                "result::key::key(int ElemId,int NodeId,int LayerId,int SubLayerId)");
    }
    key(const key&) = default;
    key& operator=(const key&) = default;

    int getElemId() const { return ElemId; }
    void setElemId(int id) { ElemId = id; }
    int getNodeId() const { return NodeId; }
    void setNodeId(int id) { NodeId = id; }
    int getLayerId() const { return LayerId; }
    void setLayerId(int id) { LayerId = id; }
    char getSubLayerId() const { return SubLayerId; }
    void setSubLayerId(char id) { SubLayerId = id; }
    void setAllIds(int ElemId_, int NodeId_, int LayerId_, char SubLayerId_) {
        ElemId = ElemId_;
        NodeId = NodeId_;
        LayerId = LayerId_;
        SubLayerId = SubLayerId_;
    }

    // In line wherever keys are compared: the walks and merges of results
    // compare millions of them.
    __attribute__((always_inline)) bool operator<(const key& o) const {
        if (ElemId != o.ElemId) return ElemId < o.ElemId;
        if (NodeId != o.NodeId) return NodeId < o.NodeId;
        if (LayerId != o.LayerId) return LayerId < o.LayerId;
        return SubLayerId < o.SubLayerId;
    }
    bool operator>(const key& o) const { return o < *this; }
    bool operator<=(const key& o) const { return !(o < *this); }
    bool operator>=(const key& o) const { return !(*this < o); }
    __attribute__((always_inline)) bool operator==(const key& o) const {
        return ElemId == o.ElemId && NodeId == o.NodeId && LayerId == o.LayerId &&
               SubLayerId == o.SubLayerId;
    }
    bool operator!=(const key& o) const { return !(*this == o); }

    bool ltEN(const key& o) const {
        if (ElemId != o.ElemId) return ElemId < o.ElemId;
        return NodeId < o.NodeId;
    }
    bool gtEN(const key& o) const { return o.ltEN(*this); }
    bool leEN(const key& o) const { return !gtEN(o); }
    bool geEN(const key& o) const { return !ltEN(o); }
    bool eqEN(const key& o) const { return ElemId == o.ElemId && NodeId == o.NodeId; }
    bool neEN(const key& o) const { return !eqEN(o); }

    const std::string& getLayerName() const;
    const std::string& getSubLayerName() const;
    void write(std::ostream& os) const;

    // Layer table. It is shared by every thread: the functions below may be
    // called from several threads at once (the two maps themselves, from one
    // thread only, while no other uses the tables).
    static std::map<int, std::string> layerNames;
    static std::map<std::string, int> layerIds;
    static void setPredefinedLayers();
    static int addLayer(int layerId);
    static int addLayer(const std::string& name);
    static int getLayer(const std::string& name);
    // The id of a layer name as getLayer gives it; false, id untouched, for
    // a text that names no layer (which getLayer answers with NONE). Raises
    // what getLayer raises. A name given by a user goes through this form:
    // an entry filed or selected under NONE for a mistyped name would be
    // lost or wrong.
    static bool findLayer(const std::string& name, int& id);
    static const std::string& getLayer(int nbr);
    // The smallest and the largest registered ids, in the table as it
    // stands (neither fills it); -999 while it holds none.
    static int getMinLayerId();
    static int getMaxLayerId();
    // The number of layers registered so far.
    static std::size_t getNbrLayers();

    // Sub-layer table.
    static std::map<char, std::string> subLayerNames;
    static std::map<std::string, char> subLayerIds;
    static void initPredefinedSubLayers();
    static char getSubLayer(const std::string& name);
    // The id of a sub-layer name; false, id untouched, where getSubLayer
    // refuses the name. Raises nothing.
    static bool findSubLayer(const std::string& name, char& id);
    // The texts that refuse a name given for a layer or a sub-layer, naming
    // it: "\"z1\" is no layer name.", "\"top\" is no sub-layer name.".
    static std::string noLayerName(const std::string& name);
    static std::string noSubLayerName(const std::string& name);
    static const std::string& getSubLayer(char nbr);
    // Whether the sub-layer id has a name (getSubLayer(char) refuses it
    // otherwise): a renumbering or a byte block may keep any id.
    static bool hasSubLayerName(char nbr);

    // Selection sets. A layer name that names no layer is refused: a
    // selection by a mistyped name would select the entries without layer.
    static void transformSubLayers(const std::set<char>& ids, std::set<std::string>& names);
    static void transformSubLayers(const std::set<std::string>& names, std::set<char>& ids);
    static void transformLayers(const std::set<std::string>& names, std::set<int>& ids);
    static void transformLayers(const std::set<int>& ids, std::set<std::string>& names);

private:
    // Registers the predefined layers and sub-layers; called by the
    // constructors until one fill has completed. functionText names the
    // constructor in the trace of a failed fill.
    static void fillTablesOnFirstUse(const char* functionText);
    // The fill itself, untraced, for callers that trace under their own name.
    // tablesFilled is set only once both tables are complete, so a failed
    // fill is run again at the next first-use site.
    static void fillTables();
    // Set, with a release, once the tables are complete; read with an
    // acquire, as keys are built in every thread.
    static bool tablesFilled;
    static bool tablesReady() { return __atomic_load_n(&tablesFilled, __ATOMIC_ACQUIRE); }

    int ElemId;
    int NodeId;
    int LayerId;
    char SubLayerId;
};

} // namespace dravik

#endif

require "docs_claims"

# docs/ruby/SamcefDb.md: what fails and what an unknown or empty input gives,
# on the small deck and DES/FAC pair of tests/RUBY/data.
class DocsClaimsSamcefDbTest < Minitest::Test
  include DocsClaims
  DISP = "Displacements, Translational"

  # The queries that give 0 or [] for a name not attached.
  EMPTY_FOR_UNKNOWN = {
    getAttachmentLcInfos: [], getAttachmentNbrLoadCases: 0, getAttachmentLcNames: [],
    getAttachmentNbrSubCases: 0, getAttachmentScNames: [], getAttachmentNbrResults: 0,
    getAttachmentResIds: [], getAttachmentResNames: [], getAttachmentNbrLayers: 0,
    getAttachmentLayerIds: [], getAttachmentLayerNames: [], getAttachmentNbrSubLayers: 0,
    getAttachmentSubLayerIds: [], getAttachmentSubLayerNames: []
  }.freeze

  ROWS = EMPTY_FOR_UNKNOWN.map do |query, empty|
    ["#{query}: a name not attached gives 0 or an empty Array", ->(m) { m.samcef_attached.send(query, "x.fac") },
     returns(empty)]
  end + [
    ["SamcefDb.new: always a SamcefDb, and initialize is not called",
     ->(_) { Class.new(SamcefDb) { def initialize = raise("called") }.new.class }, returns(SamcefDb)],
    ["readSamcefDat: an element on a missing node raises, the database as it was",
     lambda do |m|
       db = m.samcef
       db.readSamcefDat(m.write("bad.dat", ".NOE\n I 1 X 0. 0. 0.\n.MAI\n I 30 N 1 2 3 99\n.HYP\n MINDLIN I 30\nRETURN\n"))
     ensure
       raise "the database changed" unless [db.NbrNodes, db.NbrElements] == [6, 2]
     end, raises("element 30 refers to node 99, which the model does not hold.")],
    ["readSamcefDat: an .AEL instruction names one element, after I; several are refused",
     lambda do |m|
       deck = ".NOE\n I 1 X 0. 0. 0.\n I 2 X 1. 0. 0.\n I 3 X 1. 1. 0.\n.MAT\n I 1 NOM 'Alu' YT 70000. NT 0.3\n" \
              ".MAI\n I 101 N 1 2 3\n I 102 N 1 3 2\n I 103 N 2 3 1\n.HYP\n MINDLIN I 101 102 103\n"
       [".AEL\n I 101 102 103 MAT 'Alu'\n", ".AEL\n I 101 MAT 'Alu'\n I 102 MAT 'Alu'\n I 103 MAT 'Alu'\n"].map do |ael|
         db = SamcefDb.new
         db.readSamcefDat(m.write("ael.dat", deck + ael))
         db.getElementsAssociatedToMaterials("Alu").getEntitiesByType("Element")
       rescue Exception
         :refused
       end
     end, returns([:refused, [101, 102, 103]], prints: '"I" must be followed by one single integer argument')],
    ["readSamcefDat: an unreadable file", ->(m) { SamcefDb.new.readSamcefDat(m.path("none.dat")) },
     raises('impossible to open file "')],
    ["readSamcefDat: GroupsAlso is not consulted", ->(_) { db = SamcefDb.new; db.readSamcefDat(SAMCEF_DECK, false); db.getAllGroupNames },
     returns(%w[corner left])],
    ["readDesFac: sizes that differ", ->(m) { m.samcef.readDesFac(DES, FAC, [1, 2], ["one"]) },
     raises("Sizes of lcIds and lcNames must match.")],
    ["readDesFac: LcIds given alone works only empty; a non-empty one raises, nothing read",
     lambda do |_|
       db = SamcefDb.new
       db.readDesFac(DES, FAC, [])
       raise "not every load case was read" unless db.getResultLoadCaseNames == ["Load Case 1", "Load Case 2"]

       db = SamcefDb.new
       db.readDesFac(DES, FAC, [2])
     ensure
       raise "results were read" unless db.getResultLoadCaseNames.empty?
     end, raises("lcIds.size() = 1", "lcNames.size() = 0", "incompatible sizes")],
    ["readDesFac: a sub-case that no load case holds raises before any value is read, the results as they were",
     lambda do |m|
       db = m.samcef
       db.addResult("A", "B", "C", m.scalar(10 => 1.0))
       db.readDesFac(DES, FAC, [], [], ["nope"])
     ensure
       raise "the database changed: #{db.getResultLoadCaseNames}" unless db.getResultLoadCaseNames == ["A"]
     end, raises("Load Case Name = Load Case 1", "invalid combination of load case and subCases selection")],
    ["attachDesFac: a non-empty LcIds without LcNames raises; an attached pair keeps what it held",
     lambda do |m|
       db = m.samcef_attached
       db.attachDesFac(DES, FAC, [2])
     ensure
       raise "the attachment changed" unless db.getAttachmentLcNames(FAC) == ["Load Case 1", "Load Case 2"]
     end, raises("lcIds.size() = 1", "lcNames.size() = 0", "incompatible sizes")],
    ["attachDesFac: a non-empty LcIds without LcNames leaves no new attachment",
     lambda do |m|
       db = m.samcef
       db.attachDesFac(DES, FAC, [2])
     ensure
       raise "an attachment was left" unless db.getNbrAttachments.zero?
     end, raises("lcIds.size() = 1", "lcNames.size() = 0", "incompatible sizes")],
    ["attachDesFac: with LcNames, sizes that differ raise, nothing attached",
     lambda do |m|
       db = m.samcef
       db.attachDesFac(DES, FAC, [1, 2], ["one"])
     ensure
       raise "an attachment was left" unless db.getNbrAttachments.zero?
     end, raises("Problems detected in cSamcefDb_attachDesFac")],
    ['readDesFac: a nil name is the empty name ""',
     ->(m) { m.samcef.readDesFac(DES, FAC, [1], [nil]); m.samcef.getResultLoadCaseNames }, returns([""])],
    ['readDesFac: load cases named "Load Case N" by default',
     ->(m) { m.samcef.readDesFac(DES, FAC); m.samcef.getResultLoadCaseNames }, returns(["Load Case 1", "Load Case 2"])],
    ["SamcefDb.desFacSetFlag: any other name", ->(_) { SamcefDb.desFacSetFlag("des_fac_debug") }, raises("unknown flag")],
    ["SamcefDb.desFacUnsetFlag: names as for desFacSetFlag", ->(_) { SamcefDb.desFacUnsetFlag("x") }, raises("unknown flag")],
    ["SamcefDb.desFacGetFlag: an unknown name", ->(_) { SamcefDb.desFacGetFlag("x") }, raises("unknown flag")],
    ["SamcefDb.enableSamcefResCodes: a refused argument", ->(_) { SamcefDb.enableSamcefResCodes(1.5) },
     raises('"ResCodes" argument must be an Integer or an Array of integer objects.',
            message: "cSamcefDb_enableSamcefResCodes")],
    ["DES/FAC attachments: getAttachmentLcScNames of a name not attached", ->(m) { m.samcef_attached.getAttachmentLcScNames("x.fac") },
     raises('Attachment name is "x.fac"', "attachment not found")],
    ["DES/FAC attachments: getAttachmentLcScResNames of a name not attached",
     ->(m) { m.samcef_attached.getAttachmentLcScResNames("x.fac") }, raises("attachment not found")],
    ["DES/FAC attachments: an unknown load case: 0 and [] for the sub-cases",
     ->(m) { [m.samcef_attached.getAttachmentNbrSubCases(FAC, "none"), m.samcef_attached.getAttachmentScNames(FAC, "none")] },
     returns([0, []])],
    ["DES/FAC attachments: an unknown load case: the result queries raise",
     ->(m) { m.samcef_attached.getAttachmentNbrResults(FAC, "none") }, raises("Load Case Name = none", "load case not found")],
    ["attachDesFac: a failure leaves no new attachment",
     lambda do |m|
       db = m.samcef
       db.attachDesFac(DES, m.path("none.fac"))
     ensure
       raise "an attachment was left" unless db.getNbrAttachments.zero?
     end, raises("impossible to open file")],
    ["attachDesFac: attaching the same FAC file again scans it anew",
     ->(m) { db = m.samcef_attached; db.attachDesFac(DES, FAC, [2], ["second"]); db.getAttachmentLcNames(FAC) },
     returns(["second"])],
    ["detachDesFac: an unknown name only prints", ->(m) { m.samcef_attached.detachDesFac("x.fac") },
     returns(nil, prints: 'Attachement not found: "x.fac"')],
    ["attachDesFac: its line, ended once the pair is scanned", ->(m) { m.samcef.attachDesFac(DES, FAC) },
     returns(nil, prints: "Attaching \"#{FAC}\"... finished.\n")],
    ["detachDesFac: its line", ->(m) { m.samcef_attached.detachDesFac(FAC) },
     returns(nil, prints: "Delete Attachment \"#{FAC}\"... finished.\n")],
    ["removeAllAttachments: each with the line of detachDesFac", ->(m) { m.samcef_attached.removeAllAttachments },
     returns(nil, prints: "Delete Attachment \"#{FAC}\"... finished.\n")],
    ["getAttachmentLayerIds and ...Names: ids in id order, the ids without a layer listed; names in name order",
     ->(m) { [m.samcef_attached.getAttachmentLayerIds(FAC), m.samcef_attached.getAttachmentLayerNames(FAC)] },
     returns([[-999, -300, 2], %w[NONE UNDEF] + ["layer 2"]])],
    ["getAttachmentSubLayerIds and ...Names: 0 is listed; ids in id order, names in name order, so they do not pair up",
     ->(m) { [m.samcef_attached.getAttachmentSubLayerIds(FAC), m.samcef_attached.getAttachmentSubLayerNames(FAC)] },
     returns([[0, 102], %w[Mid NONE]])],
    ["getAttachmentLcInfos: static load cases have none", ->(m) { m.samcef_attached.getAttachmentLcInfos(FAC) },
     returns([])],
    ["getAttachmentNbrSubCases: a wrong count prints the two usage lines",
     ->(m) { m.samcef_attached.getAttachmentNbrSubCases(FAC, "a", "b") },
     raises("Usage :", "   OR db.getAttachmentNbrSubCases(FacName,LcName)")],
    ["getAttachmentResults: a name not attached", ->(m) { m.samcef_attached.getAttachmentResults("x.fac", "Load Case 1", "Statics", DISP) },
     raises('FAC file name = "x.fac"', "no such attachement in dataBase.")],
    ["getAttachmentResults: none of ScNames is a sub-case of the load case",
     ->(m) { m.samcef_attached.getAttachmentResults(FAC, "Load Case 1", [], DISP) },
     raises("lcName = Load Case 1", "invalid combination of load case and subCases selection")],
    ["getAttachmentResults: ResNames that name no result type give nil",
     ->(m) { m.samcef_attached.getAttachmentResults(FAC, "Load Case 1", "Statics", "nothing") }, returns(nil)],
    ["getAttachmentResults: a wrong argument prints the usage lines",
     ->(m) { m.samcef_attached.getAttachmentResults(FAC, "Load Case 1", "Statics", DISP, 1, 2, 3, 4) },
     raises("Usage :", "Problems detected in cSamcefDb_getAttachmentResults")],
    ["getAttachmentResults: the example: a Hash of [LcName, ScName, ResName] => Result",
     ->(m) { m.samcef_attached.getAttachmentResults(FAC, "Load Case 1", "Statics", DISP).keys },
     returns([["Load Case 1", "Statics", DISP]])],
    ["getAttachmentResults: a layer list restricts every entry, the group names standing for their layers",
     lambda do |m|
       names = ["Beam Axial Stress for Total Loads", DISP, "Stress Tensor"]
       [["Point C"], ["All Plies"], ["NONE"], ["Beam Points"], ["All Layers"]].map do |layers|
         h = m.samcef_attached.getAttachmentResults(FAC, "Load Case 1", "Statics", names, layers) || {}
         names.map { |n| h[["Load Case 1", "Statics", n]]&.Size.to_i }
       end
     end, returns([[3, 0, 0], [0, 0, 3], [0, 3, 0], [18, 0, 0], [18, 3, 3]])],
    ["getAttachmentResults: a sub-layer list keeps the sub-layers listed, \"All Sub-Layers\" every one but NONE",
     lambda do |m|
       [["Mid"], ["All Sub-Layers"], ["NONE"]].map do |subs|
         h = m.samcef_attached.getAttachmentResults(FAC, "Load Case 1", "Statics", [DISP, "Stress Tensor"], [], subs) || {}
         [DISP, "Stress Tensor"].map { |n| h[["Load Case 1", "Statics", n]]&.Size.to_i }
       end
     end, returns([[0, 3], [0, 3], [3, 0]])],
    ["getAttachmentResultsCombili: terms of one pair and load case add their factors",
     lambda do |m|
       db = m.samcef_attached
       single = db.getAttachmentResults(FAC, "Load Case 1", "Statics", DISP).values.first.getData.map { |d| d[5..] }
       three = db.getAttachmentResultsCombili("C", [[2.0, FAC, "Load Case 1"], [1.0, FAC, "Load Case 1"]],
                                             "Statics", DISP).values.first.getData.map { |d| d[5..] }
       three == single.map { |v| v.map { |x| 3.0 * x } }
     end, returns(true)],
    ["getAttachmentResultsCombili: a term whose pair is not attached",
     ->(m) { m.samcef_attached.getAttachmentResultsCombili("C", [[1.0, "x.fac", "Load Case 1"]], "Statics", DISP) },
     raises("Attachment not found.")],
    ["getAttachmentResultsCombili: a term that gives no result",
     ->(m) { m.samcef_attached.getAttachmentResultsCombili("C", [[1.0, FAC, "Load Case 1"]], "Statics", "nothing") },
     raises("No Result found.")],
    ["Coordinate systems: the frame of the small deck is the system of generateElemAxesResults",
     lambda do |m|
       m.samcef.generateElemAxesResults("Axes", "Frame 3", 3)
       m.samcef.getResultCopy("Axes", "Frame 3", "Axis 1").getData[0][4, 4].map { |x| x.is_a?(Float) ? x.round(5) : x }
     end, returns([3, 0.0, -1.0, 0.0])],
    ["Coordinate systems: a laminated element without the director nodes of DIR has no lamCS or plyCS, nothing stored or turned",
     lambda do |m|
       deck = File.read(SAMCEF_DECK).sub(" I 10 LAM 4\n", " I 10 LAM 4 DIR 1\n")
       one = SamcefDb.new
       one.readSamcefDat(m.write("one.dat", deck))
       stress = Result.new
       stress.TensorOrder = 1
       stress.Format = 1
       stress.insert([10], [0, 1.0, 0.0, 0.0])
       [[m.samcef, "lamCS"], [m.samcef, "plyCS"], [one, "lamCS"]].map do |db, cs|
         db.generateElemAxesResults("Axes", cs, cs)
         :stored
       rescue Exception
         db.getResultSize("Axes", cs, "Axis 1")
       end + [begin; stress.modifyRefCoordSys(m.samcef, "lamCS"); :turned; rescue Exception; stress.getData[0][4]; end]
     end,
     returns([-1, -1, -1, 0], prints: ["node director 1 must be defined", "node director 2 must be defined"])],
    ["Coordinate systems: RENUM orders the components along the local axes, not the coordinates",
     lambda do |m|
       db = SamcefDb.new
       db.readSamcefDat(m.write("renum.dat", ".NOE\n I 1 X 0. 0. 0.\n I 2 X 2. 0. 0.\n I 3 X 2. 1. 0.\n I 4 X 0. 1. 0.\n" \
                                             ".FRA\n I 8 TYPE CARTESIAN ORIGIN 0. 0. 0. V1 1. 0. 0. V2 0. 1. 0. V3 0. 0. 1. RENUM 2 3\n" \
                                             ".MAI\n I 1 N 1 2 3 4\n.HYP\n MINDLIN I 1\nRETURN\n"))
       db.generateElemAxesResults("Axes", "S", 8)
       [db.getResultCopy("Axes", "S", "Axis 1").getData[0][5, 3].map { |x| x.round(5) }, db.getNodeCoords(3, 8)]
     end, returns([[0.0, 1.0, 0.0], [2.0, 1.0, 0.0]], prints: "Warning:   renumbering of local vectors to be checked!")],
    ["makeAllCoordSysWrt0: a frame that cannot be resolved raises, every frame as it was",
     lambda do |m|
       frames = SamcefDb.new
       frames.readSamcefDat(File.join(DATA, "samcef_frames.dat"))
       added = CoordSys.new
       added.Id = 1
       added.initWith3Points("CORDR", frames, 7, [0.0, 0.0, 0.0], [0.0, 0.0, 1.0], [1.0, 0.0, 0.0])
       db = m.samcef
       db.addCoordSys(added)
       before = db.getNodeCoords(3, 3)
       begin
         db.makeAllCoordSysWrt0
       rescue Exception
         raise "the frames changed" unless db.getNodeCoords(3, 3) == before
         raise
       end
     end, raises("coordSys not found !")],
    ["getCoordSysCopy: an id that the model does not define", ->(m) { m.samcef.getCoordSysCopy(99) },
     raises("coordSys not found !")],
    ["getElementsAssociatedToMaterials: an unknown name selects nothing",
     ->(m) { m.samcef.getElementsAssociatedToMaterials("NOPE").getEntitiesByType("Element") }, returns([])],
    ["generateShellOffsetsResult: another count of arguments prints the usage", ->(m) { m.samcef.generateShellOffsetsResult(1) },
     raises("Usage :", "   OR db.generateShellOffsetsResult(LcName,ScName,ResName)")],
    ["getNodeRcId: -9999 for an unknown node", ->(m) { m.samcef.getNodeRcId(99) }, returns(-9999)],
    ["getNodeAcId: -9999 for an unknown node", ->(m) { m.samcef.getNodeAcId(99) }, returns(-9999)],
    ["getNodeCoords: an unknown node gives -1.0e20 three times",
     ->(m) { m.samcef.getNodeCoords(99) }, gives { |v| v.size == 3 && v.all? { |x| (x + 1.0e20).abs < 1.0e13 } }],
    ['getNodeCoords: a CsId that is neither an Integer nor "AsIs"', ->(m) { m.samcef.getNodeCoords(1, 2.5) },
     raises('second argument must be integer or "AsIs"')],
    ["getNodeCoords: another count of arguments", ->(m) { m.samcef.getNodeCoords(1, 0, 0) },
     raises("expected between 1 and 2 arguments.")],
    ["each_nodeOfElement: an unknown element", ->(m) { m.samcef.each_nodeOfElement(99) { |_| nil } },
     raises("element not found: 99")],
    ["each_samcefMatNameId: by name", ->(m) { pairs = []; m.samcef.each_samcefMatNameId { |p| pairs << p }; pairs },
     returns([["Alu", 2], ["CARBON", 1]])]
  ]

  def test_claims_on_the_small_deck
    assert_claims(ROWS)
  end
end

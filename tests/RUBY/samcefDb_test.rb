require "test_helper"
require "Pelomarix"

class SamcefDbTest < Minitest::Test
  include PelomarixScript
  SamcefDb = Pelomarix::SamcefDb
  DATA = File.join(__dir__, "data")
  DECK = File.join(DATA, "samcef_model.dat")
  DES = File.join(DATA, "samcef_pair.des")
  FAC = File.join(DATA, "samcef_pair.fac")
  RAISED = "rubyRaise in Pelomarix (COMMON/RUBY/err)"

  def setup
    @db = SamcefDb.new
    @db.readSamcefDat(DECK)
  end

  def raises_exception(&block)
    e = assert_raises(Exception, &block)
    assert_equal RAISED, e.message
  end

  def ids(meth, *args)
    r = []
    @db.send(meth, *args) { |i| r << i }
    r
  end

  def test_registration_lines_class_and_method_table
    out, status = Open3.capture2e(RUBY, "-e", 'require "Pelomarix"')
    assert status.success?, out
    lines = out.lines.map(&:chomp)
    i = lines.index("   SAMCEF preferences:")
    refute_nil i
    assert_equal ['      Creating Class "SamcefDb"... finished.',
                  '      Modifying Module "Ulmek"... finished.'], lines[i + 1, 2]
    assert_equal Pelomarix::DataBase, SamcefDb.ancestors[1]
    assert_equal 7, SamcefDb.singleton_methods(false).size
    assert_equal 54, SamcefDb.instance_methods(false).size + SamcefDb.private_instance_methods(false).size
    assert_equal(-1, Pelomarix::Ulmek.method(:readGroupsFromSamcefDat).arity)
    assert_equal(-1, SamcefDb.instance_method(:getAttachmentResults).arity)
    assert_equal 1, SamcefDb.instance_method(:each_nodeOfElement).arity
    # Every object holds its database: allocate is refused, and new on a
    # subclass still makes a SamcefDb.
    assert_raises(TypeError) { SamcefDb.allocate }
    assert_equal SamcefDb, Class.new(SamcefDb).new.class
    assert_same @db, @db.send(:initialize)
    assert_equal [6, 2, 1], [@db.NbrNodes, @db.NbrElements, @db.getNbrRbes]
    assert_raises(NoMethodError) { @db.desFacResetFlags }
    assert_raises(NoMethodError) { SamcefDb.getNbrRbes }
    assert_raises(ArgumentError) { @db.getNodeRcId }
  end

  def test_self_and_argument_refusals
    lines = script_lines(<<~RUBY)
      [Pelomarix::NastranDb.new, Pelomarix::DataBase.new, Class.new(Pelomarix::SamcefDb).new, nil].each do |o|
        begin; Pelomarix::Ulmek.readGroupsFromSamcefDat(#{DECK.inspect}, o); rescue Exception => e; puts e.message; end
      end
    RUBY
    assert_equal "Error in function mUlmek_readGroupsFromSamcefDat :", lines[0]
    assert_equal '   "DB" argument must be a SamcefDb object.', lines[1]
    assert_equal "Problems detected in mUlmek_readGroupsFromSamcefDat", lines[2]
    assert_equal 3, lines.count(RAISED)
    lines = script_lines('begin; Pelomarix::SamcefDb.new.readSamcefDat(12, 1); rescue Exception => e; puts e.message; end')
    assert_equal ["Error in function cSamcefDb_readSamcefDat :", '   "FileName" argument must be a String object.'],
                 lines.first(2)
    assert_includes lines, "Problems detected in cSamcefDb_readSamcefDat"
    refute_nil lines.index { |l| l.include?('"GroupsAlso"') }
    raises_exception { SamcefDb.new.readSamcefDat }
    raises_exception { SamcefDb.new.readSamcefDat(File.join(DATA, "missing.dat")) }
    # A value beyond the 32-bit range is refused, not truncated.
    raises_exception { @db.getNodeRcId(2**32 + 1) }
  end

  def test_node_queries_and_coordinates
    as_is = @db.getNodeCoords(3)
    assert_equal [1.0, 1.0, 0.0], as_is
    assert_equal as_is, @db.getNodeCoords(3, "AsIs")
    assert_equal as_is, @db.getNodeCoords(3, -100)
    assert_equal [1.0, 1.0, 0.0], @db.getNodeCoords(3, 0)
    assert_equal 3, @db.getNodeCoords(3, 3).size
    assert_equal [-9999, -9999], [@db.getNodeRcId(77), @db.getNodeAcId(77)]
    assert_in_delta(-1.0e20, @db.getNodeCoords(77)[0], 1.0e13)
    ["asis", nil, 2.5].each { |cs| raises_exception { @db.getNodeCoords(3, cs) } }
    raises_exception { @db.getNodeCoords(3, -5) }
    raises_exception { @db.getNodeCoords(nil) }
    lines = script_lines('begin; Pelomarix::SamcefDb.new.getNodeCoords; rescue Exception; end')
    assert_equal ["Error in function cSamcefDb_getNodeCoords :", "   expected between 1 and 2 arguments.",
                  "Problems detected in cSamcefDb_getNodeCoords"], lines.first(3)
    lines = script_lines(%(db = Pelomarix::SamcefDb.new; db.readSamcefDat(#{DECK.inspect}, false, false)
      begin; db.getNodeCoords(1, "x"); rescue Exception; end))
    assert(lines.any? { |l| l.include?('second argument must be integer or "AsIs"') }, lines.join("\n"))
  end

  def test_coordinate_systems
    assert_equal [3], ids(:each_coordSysId).select(&:positive?)
    copy = @db.getCoordSysCopy(3)
    assert_equal [Pelomarix::CoordSys, 3], [copy.class, copy.Id]
    copy.Id = 8
    refute @db.checkCoordSysExists(8)
    # A frame of the deck keeps its Samcef kind, which the database does not take back.
    raises_exception { @db.addCoordSys(copy) }
    refute @db.checkCoordSysExists(8)
    raises_exception { @db.getCoordSysCopy(99) }
    plain = Pelomarix::CoordSys.new
    plain.Id = 9
    @db.addCoordSys(plain)
    @db.addCoordSys(plain)
    assert @db.checkCoordSysExists(9)
    @db.makeAllCoordSysWrt0
    raises_exception { @db.addCoordSys(Pelomarix::CoordSys.new) }   # id 0
    raises_exception { @db.addCoordSys(Class.new) }
  end

  def test_iterators_ranges_and_changing_blocks
    assert_equal [1, 2, 3, 4, 5, 6], ids(:each_nodeId)
    assert_equal [3, 4, 5, 6], ids(:each_nodeId, 3)
    assert_equal [1, 2], ids(:each_nodeId, nil, 2)
    assert_equal [1, 2], ids(:each_nodeId, -1, 2)
    assert_equal [2, 3, 4], ids(:each_nodeId, 2, 4)
    assert_equal [], ids(:each_nodeId, 4, 2)
    assert_equal [10, 11], ids(:each_elemId)
    assert_equal [1, 2], ids(:each_materialId)
    assert_equal [11, 12], ids(:each_samcefPlyId)
    assert_equal [4], ids(:each_samcefLaminateId)
    assert_equal [1, 2, 3, 4], ids(:each_nodeOfElement, 10)
    assert_equal [2, 5, 6, 3], ids(:each_cornerNodeOfElement, 11)
    pairs = []
    @db.each_samcefMatIdName { |p| pairs << p }
    assert_equal [[1, "CARBON"], [2, "Alu"]], pairs
    pairs = []
    @db.each_samcefMatNameId { |p| pairs << p }
    assert_equal [["Alu", 2], ["CARBON", 1]].sort_by { |n, _| n.b }, pairs
    raises_exception { @db.each_nodeId(1, 2, 3) { } }
    raises_exception { @db.each_nodeId("a") { } }
    raises_exception { @db.each_nodeOfElement(99) { } }
    assert_nil SamcefDb.new.each_nodeId
    assert_raises(LocalJumpError) { @db.each_nodeId }
    # Blocks that read the deck again, or leave early, do not disturb the walks.
    seen = []
    @db.each_nodeId { |i| seen << i; @db.readSamcefDat(DECK, true, false) if i == 2 }
    assert_equal [1, 2, 3, 4, 5, 6], seen
    seen = []
    @db.each_samcefMatIdName { |p| seen << p[0]; @db.readSamcefDat(DECK, true, false) }
    assert_equal [1, 2], seen
    seen = []
    @db.each_nodeOfElement(10) { |i| seen << i; @db.readSamcefDat(DECK, true, false) }
    assert_equal [1, 2, 3, 4], seen
    assert_equal 10, @db.each_elemId { |i| break i }
    assert_raises(RuntimeError) { @db.each_elemId { raise "stop" } }
  end

  def test_association_queries
    g = Pelomarix::Group.new
    g.addEntitiesByType("Element", [11])
    assert_equal [2, 3, 5, 6], @db.getNodesAssociatedToElements(g).getEntitiesByType("Node")
    n = Pelomarix::Group.new
    n.addEntitiesByType("Node", [1])
    assert_equal [10], @db.getElementsAssociatedToNodes(n).getEntitiesByType("Element")
    assert_equal [20], @db.getRbesAssociatedToNodes(n).getEntitiesByType("MPC")
    r = @db.getElementsAssociatedToNodes(g)
    assert_equal ["", []], [r.Name, r.getEntitiesByType("Element")]
    elems = ->(m, a) { @db.send(m, a).getEntitiesByType("Element") }
    assert_equal [11], elems.(:getElementsAssociatedToMaterials, "Alu")
    assert_equal [11], elems.(:getElementsAssociatedToMaterials, [2, 2])
    assert_equal [], elems.(:getElementsAssociatedToMaterials, "NONE")
    assert_equal [], elems.(:getElementsAssociatedToMaterials, nil)
    assert_equal [10], elems.(:getElementsAssociatedToLaminates, 4)
    assert_equal [10], elems.(:getElementsAssociatedToPlies, [12])
    assert_equal [10], elems.(:getElementsAssociatedToAttr1s, 7)
    assert_equal [10], elems.(:getElementsAssociatedToAttr2s, [8])
    lines = script_lines('begin; Pelomarix::SamcefDb.new.getElementsAssociatedToMaterials([1, 2.5, 3]); rescue Exception; end')
    assert_equal ["Error in function cSamcefDb_getElementsAssociatedToMaterials :",
                  '   "MIds" argument must be an Integer or an Array of integer objects.',
                  "Problems detected in cSamcefDb_getElementsAssociatedToMaterials"], lines.first(3)
    lines = script_lines('begin; Pelomarix::SamcefDb.new.getElementsAssociatedToMaterials(2.5); rescue Exception; end')
    assert_equal '   "MIds" argument must be an Integer, a String, or an Array of these objects.', lines[1]
  end

  def test_groups_shell_offsets_and_switches
    groups = Pelomarix::Ulmek.readGroupsFromSamcefDat(DECK)
    assert_equal %w[corner left], groups.keys.sort
    assert_kind_of Pelomarix::Group, groups["left"]
    matched = Pelomarix::Ulmek.readGroupsFromSamcefDat(DECK, @db)
    assert_equal [10], matched["left"].getEntitiesByType("Element")
    raises_exception { Pelomarix::Ulmek.readGroupsFromSamcefDat(DECK, 3) }
    @db.generateShellOffsetsResult
    @db.generateShellOffsetsResult
    lines = script_lines('begin; Pelomarix::SamcefDb.new.generateShellOffsetsResult(1); rescue Exception; end')
    assert_equal ["Usage :", "   db.generateShellOffsetsResult()",
                  "   OR db.generateShellOffsetsResult(LcName,ScName,ResName)",
                  "Problems detected in cSamcefDb_generateShellOffsetsResult"], lines.first(4)
    refute SamcefDb.desFacGetFlag("DES_FAC_DEBUG")
    SamcefDb.desFacSetFlag("DES_FAC_DEBUG")
    assert SamcefDb.desFacGetFlag("DES_FAC_DEBUG")
    SamcefDb.desFacUnsetFlag("DES_FAC_DEBUG")
    refute SamcefDb.desFacGetFlag("DES_FAC_DEBUG")
    SamcefDb.desFacSetFlag("ANGULAR_STRAIN_BUG")
    SamcefDb.desFacResetFlags
    refute SamcefDb.desFacGetFlag("ANGULAR_STRAIN_BUG")
    raises_exception { SamcefDb.desFacSetFlag("angular_strain_bug") }
    assert_nil SamcefDb.disableSamcefResCodes([163])
    assert_nil SamcefDb.enableSamcefResCodes(163)
    assert_nil SamcefDb.enableSamcefResCodes(nil)
    e = assert_raises(Exception) { SamcefDb.disableSamcefResCodes("x") }
    assert_equal "cSamcefDb_disableSamcefResCodes", e.message
  end

  def test_attachments_and_queries
    db = SamcefDb.new
    assert_equal [0, []], [db.getNbrAttachments, db.getAttachmentNames]
    refute db.checkAttachmentExists(nil)
    db.attachDesFac(DES, FAC)
    assert_equal [1, [FAC]], [db.getNbrAttachments, db.getAttachmentNames]
    assert db.checkAttachmentExists(FAC)
    assert_equal ["Load Case 1", "Load Case 2"], db.getAttachmentLcNames(FAC)
    assert_equal 2, db.getAttachmentNbrLoadCases(FAC)
    infos = db.getAttachmentLcInfos(FAC)
    assert_kind_of Array, infos
    lcsc = db.getAttachmentLcScNames(FAC)
    assert_equal [Array, Array], lcsc.map(&:class)
    all = db.getAttachmentLcScResNames(FAC)
    assert_equal lcsc, all[0, 2]
    assert_equal db.getAttachmentResNames(FAC), all[2]
    assert_includes all[2], "Displacements, Translational"
    assert_equal db.getAttachmentNbrResults(FAC), db.getAttachmentResNames(FAC).size
    assert_kind_of Array, db.getAttachmentResIds(FAC, "Load Case 1")
    raises_exception { db.getAttachmentResNames(FAC, nil) }
    assert_equal 0, db.getAttachmentNbrSubCases(FAC, "nothing")
    assert_equal [0, [], 0], [db.getAttachmentNbrSubLayers("x.fac"), db.getAttachmentResNames("x.fac"),
                              db.getAttachmentNbrLayers("x.fac")]
    assert_kind_of Array, db.getAttachmentLayerIds(FAC)
    assert_kind_of Array, db.getAttachmentLayerNames(FAC)
    assert_kind_of Array, db.getAttachmentSubLayerIds(FAC)
    assert_kind_of Array, db.getAttachmentSubLayerNames(FAC)
    raises_exception { db.getAttachmentLcScResNames("x.fac") }
    lines = script_lines('begin; Pelomarix::SamcefDb.new.getAttachmentResNames("a", "b", "c"); rescue Exception; end')
    assert_equal ["Usage :", "   db.getAttachmentResNames(FacName)", "   OR db.getAttachmentResNames(FacName,LcName)",
                  "Problems detected in cSamcefDb_getAttachmentResNames"], lines.first(4)

    disp = ["Displacements, Translational"]
    h1 = db.getAttachmentResults(FAC, "Load Case 1", "Statics", disp)
    h2 = db.getAttachmentResults(FAC, "Load Case 1", "Statics", disp, nil)
    assert_equal [["Load Case 1", "Statics", "Displacements, Translational"]], h1.keys
    assert_equal h1.keys, h2.keys
    refute_same h1.values[0], h2.values[0]
    assert_equal 3, h1.values[0].Size
    assert_nil db.getAttachmentResults(FAC, "Load Case 1", "Statics", ["nothing"])
    # The keys of a result, and of a key list, select the same entries.
    by_keys = db.getAttachmentResults(FAC, "Load Case 2", "Statics", disp, h1.values[0])
    assert_equal 3, by_keys.values[0].Size
    combined = db.getAttachmentResultsCombili("COMB", [[2.0, FAC, "Load Case 1"], [3.0, FAC, "Load Case 2"],
                                                       [9.0, FAC, "Load Case 1"]], "Statics", disp)
    assert_equal [["COMB", "Statics", "Displacements, Translational"]], combined.keys
    # The factors of a repeated (attachment, load case) pair add up: (2 + 9) * 1 + 3 * 10.
    first = nil
    combined.values[0].each(nil) { |k, v| first ||= [k[1], v[1]] }
    assert_equal [11, 41.0], first
    raises_exception { db.getAttachmentResults("missing.fac", "Load Case 1", "Statics", disp) }
    lines = script_lines('begin; Pelomarix::SamcefDb.new.getAttachmentResults("a", "b", [], [], 1, 2, 3, 4); rescue Exception; end')
    assert_equal "Usage :", lines[0]
    assert_equal "Problems detected in cSamcefDb_getAttachmentResults", lines[5]
    raises_exception { db.getAttachmentResults(FAC, "Load Case 1", "Statics", disp, Pelomarix::Group.new) }

    raises_exception { db.attachDesFac(DES, "other.fac", [1, 2], ["one"]) }
    refute db.checkAttachmentExists("other.fac")
    db.attachDesFac(DES, FAC, [2], ["second"])
    assert_equal ["second"], db.getAttachmentLcNames(FAC)
    assert_nil db.detachDesFac("none.fac")
    db.detachDesFac(FAC)
    assert_equal 0, db.getNbrAttachments
    # The extracted results outlive the attachment.
    assert_equal 3, h1.values[0].Size
    db.attachDesFac(DES, FAC)
    db.removeAllAttachments
    assert_equal 0, db.getNbrAttachments
  end

  def test_read_des_fac_into_the_model
    db = SamcefDb.new
    db.readDesFac(DES, FAC, [1, 2], ["first", "second"], "Statics", ["Displacements, Translational"])
    assert_equal [["first", "second"], ["Displacements, Translational"]],
                 [db.getResultLoadCaseNames, db.getResultTypeNames]
    assert_equal 0, db.getNbrAttachments
    lines = script_lines(%(begin; Pelomarix::SamcefDb.new.readDesFac("a", "b", [1, 2], ["x"]); rescue Exception; end))
    assert_equal ["Sizes of lcIds and lcNames must match.", "Problems detected in cSamcefDb_readDesFac"], lines.first(2)
    raises_exception { db.readDesFac(DES) }
    # A nil load case name is the empty name, under which load case 2 is
    # stored, listed and extracted like under any other.
    db = SamcefDb.new
    db.readDesFac(DES, FAC, [1, 2], ["first", nil])
    assert_equal ["", "first"], db.getResultLoadCaseNames
    db.attachDesFac(DES, FAC, [1, 2], ["first", ""])
    assert_equal ["", "first"], db.getAttachmentLcNames(FAC)
    disp = ["Displacements, Translational"]
    assert_equal [["", "Statics", "Displacements, Translational"]],
                 db.getAttachmentResults(FAC, "", "Statics", disp).keys
  end

  include LeakCheck

  # Results handed to Ruby, groups, copies and the databases themselves are
  # freed once, whether the call succeeds, fails or a block leaves early.
  def test_no_leaks_from_wrappers
    skip_without_sanitizers
    code = <<~RUBY
      disp = ["Displacements, Translational"]
      3.times do
        db = Pelomarix::SamcefDb.new
        db.readSamcefDat(#{DECK.inspect})
        db.attachDesFac(#{DES.inspect}, #{FAC.inspect})
        db.getAttachmentResults(#{FAC.inspect}, "Load Case 1", "Statics", disp)
        db.getAttachmentResultsCombili("C", [[1.0, #{FAC.inspect}, "Load Case 1"]], "Statics", disp)
        begin; db.getAttachmentResults("none", "Load Case 1", "Statics", disp); rescue Exception; end
        db.getCoordSysCopy(3)
        g = Pelomarix::Group.new
        db.getElementsAssociatedToNodes(g)
        db.each_nodeId { |i| break }
        db.each_samcefMatIdName { |p| break }
        begin; db.each_nodeOfElement(10) { raise "x" }; rescue; end
        Pelomarix::Ulmek.readGroupsFromSamcefDat(#{DECK.inspect}, db)
      end
      GC.start
    RUBY
    assert_equal [], leaks_from_project("Pelomarix", code)
  end
end

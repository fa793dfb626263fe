require "test_helper"
require "model_fixtures"
require "Pelomarix"

class NastranDbTest < Minitest::Test
  include PelomarixScript
  include ModelFixtures
  NastranDb = Pelomarix::NastranDb

  def setup
    @dir = Dir.mktmpdir
    @deck = ModelFixtures.write_small_deck(@dir)
    @db = NastranDb.new
    @db.readBdf(@deck)
  end

  def teardown
    FileUtils.remove_entry(@dir)
  end

  def raises_exception(&block)
    e = assert_raises(Exception, &block)
    assert_equal "rubyRaise in Pelomarix (COMMON/RUBY/err)", e.message
  end

  def test_class_and_load_lines
    out, status = Open3.capture2e(RUBY, "-e", 'require "Pelomarix"')
    assert status.success?, out
    lines = out.lines.map(&:chomp)
    i = lines.index("   NASTRAN preferences:")
    refute_nil i
    assert_equal '      Creating Class "NastranDb"... finished.', lines[i + 1]
    assert_equal Pelomarix::DataBase, NastranDb.superclass
    assert_equal 59, NastranDb.instance_methods(false).size + NastranDb.private_instance_methods(false).size +
                     NastranDb.singleton_methods(false).size
    assert_raises(TypeError) { NastranDb.allocate }
    assert_equal NastranDb, Class.new(NastranDb).new.class
    assert_equal 0, NastranDb.new.getNbrRbes
    assert_same @db, @db.send(:initialize)
    assert_equal 7, @db.NbrNodes
  end

  def test_read_bdf_of_a_real_plate
    need_fixture("plate/plate.bdf")
    plate = NastranDb.new
    plate.readBdf(ModelFixtures.fixture("plate/plate.bdf"), [], "", {}, false)
    assert_equal [36, 25], [plate.NbrNodes, plate.NbrElements]
  end

  # The springs, dampers and masses between scalar points of a solver's deck
  # (geom.inc: CDAMP3 45 and CELAS3 46 on 101 and 102, CDAMP4 47 and CELAS4
  # 48 on 102 and the ground, SPOINT,100,THRU,102) and of an NX OP2 file
  # (each element n01 of these kinds ties the point n02 to the ground).
  def test_node_iterators_on_elements_of_scalar_points
    need_fixture("elements/static_elements.bdf", "wild/cqra00366.op2")
    points = lambda do |db, ids|
      ids.map { |e| %i[each_nodeOfElement each_cornerNodeOfElement].map { |it| [].tap { |n| db.send(it, e) { |i| n << i } } } }
    end
    deck = NastranDb.new
    deck.readBdf(ModelFixtures.fixture("elements/static_elements.bdf"))
    assert_equal [[101, 102], [101, 102], [102, 0], [102, 0], [100], [102]].map { |n| [n, n] },
                 points.(deck, [45, 46, 47, 48, 100, 102])
    op2 = NastranDb.new
    op2.readOp2(ModelFixtures.fixture("wild/cqra00366.op2"), "Model")
    ids = [1301, 1401, 2201, 2301, 2701, 2801]
    assert_equal %w[CELAS3 CELAS4 CDAMP3 CDAMP4 CMASS3 CMASS4 SPOINT], (ids + [1202]).map { |e| op2.getElementTypeName(e) }
    assert_equal ids.map { |e| [[0, e + 1]] * 2 } + [[[1202]] * 2], points.(op2, ids + [1202])
  end

  def test_read_bdf_counts_and_refusals
    assert_equal [7, 3, 1, 1], [@db.NbrNodes, @db.NbrElements, @db.NbrCoordSys, @db.getNbrRbes]
    lines = script_lines('begin; Pelomarix::NastranDb.new.readBdf; rescue Exception => e; puts e.message; end')
    assert_equal "Problems detected in cNastranDb_readBdf", lines.first
    lines = script_lines('begin; Pelomarix::NastranDb.new.readBdf(12); rescue Exception => e; puts e.message; end')
    assert_equal ["Error in function cNastranDb_readBdf :", '   "FileName" argument must be a String object.',
                  "Problems detected in cNastranDb_readBdf"], lines.first(3)
    raises_exception { NastranDb.new.readBdf(File.join(@dir, "missing.bdf")) }
    raises_exception { @db.getNodeCoords(2**32 + 1) }
  end

  def test_id_iterators_and_bounds
    ids = ->(m, *a) { r = []; @db.send(m, *a) { |i| r << i }; r }
    assert_equal [1, 2, 3, 4, 5, 6, 7], ids.(:each_nodeId)
    assert_equal [2, 3, 4], ids.(:each_nodeId, 2, 4)
    assert_equal [5, 6, 7], ids.(:each_nodeId, 5)
    assert_equal [1, 2], ids.(:each_nodeId, nil, 2)
    assert_equal [], ids.(:each_nodeId, 4, 2)
    assert_equal [[10, 11, 12], [20], [5], [1], [2]],
                 %i[each_elemId each_rbeId each_coordSysId each_propertyId each_materialId].map { |m| ids.(m) }
    lines = script_lines('begin; Pelomarix::NastranDb.new.each_nodeId(1, 2, 3); rescue Exception; end')
    assert_equal ["Error in function cNastranDb_each_nodeId :", "   expected between 0 and 2 arguments."],
                 lines.first(2)
  end

  # A block may change the tables walked: the walk goes on from the last id.
  def test_iterators_survive_blocks_that_change_the_model
    seen = []
    @db.each_coordSysId do |id|
      seen << id
      cs = @db.getCoordSysCopy(5)
      @db.addCoordSys(cs)            # replaces the walked entry
      @db.readBdf(@deck) if seen.size == 1
    end
    assert_equal [5], seen
    # Grid points read by the block before the one yielded move it in the
    # table; those after it are walked too.
    write = lambda do |name, ids|
      File.join(@dir, name).tap do |f|
        File.write(f, "BEGIN BULK\n" + ids.map { |i| "GRID,#{i},,0.,0.,0.\n" }.join + "ENDDATA\n")
      end
    end
    walked = NastranDb.new
    walked.readBdf(write.("high.bdf", [5, 6, 7]))
    seen = []
    walked.each_nodeId do |id|
      seen << id
      walked.readBdf(write.("low.bdf", [1, 2])) if id == 5
      walked.readBdf(write.("more.bdf", [3, 8, 9])) if id == 6
    end
    assert_equal [5, 6, 7, 8, 9], seen
    nodes = []
    @db.each_nodeOfElement(10) do |n|
      nodes << n
      @db.each_cornerNodeOfElement(12) { |_| }
    end
    assert_equal [1, 2, 5, 4], nodes
    corners = []
    @db.each_cornerNodeOfElement(12) { |n| corners << n }
    assert_equal [4, 5, 7], corners
    lines = script_lines(<<~RUBY)
      db = Pelomarix::NastranDb.new
      begin; db.each_nodeOfElement(99) { }; rescue Exception => e; puts e.message; end
    RUBY
    assert(lines.any? { |l| l.include?("element not found") }, lines.join("\n"))
  end

  def test_queries_and_association_groups
    assert_equal [[1.0, 2.0, 0.0], [11.0, 2.0, 0.0]], [@db.getNodeCoords(7), @db.getNodeCoords(7, 0)]
    assert_equal @db.getNodeCoords(7), @db.getNodeCoords(7, "AsIs")
    assert_equal [-1.0e20] * 3, @db.getNodeCoords(99).map { |v| v.round(-14) }
    assert_equal [5, -9999, 1, -1], [@db.getNodeRcId(7), @db.getNodeAcId(99), @db.getElementPropertyId(10),
                                     @db.getElementPropertyId(99)]
    nodes = Pelomarix::Group.new
    nodes.setEntities("Node 5")
    assert_equal [10, 11, 12], @db.getElementsAssociatedToNodes(nodes).getEntitiesByType("Element")
    elems = Pelomarix::Group.new
    elems.setEntities("Element 12")
    assert_equal [4, 5, 7], @db.getNodesAssociatedToElements(elems).getEntitiesByType("Node")
    assert_equal [10, 11, 12], @db.getElementsAssociatedToProperties(1).getEntitiesByType("Element")
    assert_equal [10, 11, 12], @db.getElementsAssociatedToMaterials([2, 3]).getEntitiesByType("Element")
    assert_equal [], @db.getElementsAssociatedToProperties(nil).getEntitiesByType("Element")
    rbes = Pelomarix::Group.new
    rbes.setEntities("Node 6")
    assert_equal [20], @db.getRbesAssociatedToNodes(rbes).getEntitiesByType("MPC")
    out = script_lines(<<~RUBY)
      db = Pelomarix::NastranDb.new
      [-> { db.getNodeCoords(nil) }, -> { db.getNodeCoords(1, "asis") }, -> { db.getNodeCoords }].each do |f|
        begin; f.call; puts "no raise"; rescue Exception; end
      end
    RUBY
    refute_includes out, "no raise"
    assert_includes out, '   "NodeId" argument must be an Integer object.'
    assert_includes out, '   second argument must be integer or "AsIs"'
    assert_includes out, "   expected between 1 and 2 arguments."
  end

  def test_coordinate_systems
    cs = @db.getCoordSysCopy(5)
    assert_equal [Pelomarix::CoordSys, 5], [cs.class, cs.Id]
    assert_equal [11.0, 2.0, 3.0], cs.changeCoordsA20([1.0, 2.0, 3.0])
    cs.Id = 8
    @db.addCoordSys(cs)
    @db.makeAllCoordSysWrt0
    assert_equal [2, true], [@db.NbrCoordSys, @db.checkCoordSysExists(8)]
    plain = Pelomarix::CoordSys.new
    plain.Id = 9
    @db.addCoordSys(plain)
    assert @db.checkCoordSysExists(9)
    raises_exception { @db.getCoordSysCopy(77) }
    raises_exception { @db.addCoordSys(Pelomarix::CoordSys.new) }   # id 0
  end

  def test_write_bdf_lines
    out = File.join(@dir, "out.bdf")
    assert_nil @db.writeBdfLines(out, "w", "left", "short", "Nodes Elements")
    text = File.read(out)
    assert_equal 7, text.lines.grep(/^GRID/).size
    assert_equal 2, text.lines.grep(/^CQUAD4/).size
    @db.writeBdfLines(out, "w+", "right", "wide", "Nodes")
    assert_equal 14, File.read(out).lines.grep(/^GRID/).size
    g = Pelomarix::Group.new
    g.setEntities("Node 1 2")
    @db.addGroupCopy(g.tap { |x| x.Name = "two" })
    @db.writeBdfLines(out, "w", "", "", "All", "two")
    assert_equal 2, File.read(out).lines.grep(/^GRID/).size
    @db.writeBdfLines(out, "w", "", "", "All", g)
    assert_equal 2, File.read(out).lines.grep(/^GRID/).size
  end

  # A refused mode, group or file leaves the target as it was.
  def test_write_bdf_lines_failures_leave_the_file
    out = File.join(@dir, "keep.bdf")
    File.write(out, "kept\n")
    [-> { @db.writeBdfLines(out, "a", "", "", "Nodes") },
     -> { @db.writeBdfLines(out, "w", "", "", "Nodes", "no such group") },
     -> { @db.writeBdfLines(out, "w", "", "", "Nodes", nil) },
     -> { @db.writeBdfLines(out, "w", "", "") }].each do |f|
      raises_exception { f.call }
      assert_equal "kept\n", File.read(out)
    end
    raises_exception { @db.writeBdfLines(File.join(@dir, "no/dir/x.bdf"), "w", "", "", "Nodes") }
    lines = script_lines(<<~RUBY)
      db = Pelomarix::NastranDb.new
      begin; db.writeBdfLines("#{out}", "a", "", "", "Nodes"); rescue Exception; end
    RUBY
    assert_includes lines, 'OpenMode must be "w" or "w+".'
    assert_equal [], Dir.children(@dir).grep(/writing/)
  end

  def test_bulk_card_switches
    ["sym", :GRID, 5].each do |cards|
      next if cards == "sym"
      e = assert_raises(Exception) { NastranDb.disableBulkCards(cards) }
      assert_equal "cNastranDb_disableBulkCards", e.message
    end
    e = assert_raises(Exception) { NastranDb.enableBulkCards(:GRID) }
    assert_equal "cNastranDb_enableBulkCards", e.message
    NastranDb.disableBulkCards("GRID")
    begin
      db = NastranDb.new
      db.readBdf(@deck)
      assert_equal 0, db.NbrNodes
    ensure
      NastranDb.enableBulkCards(["GRID"])
    end
    db = NastranDb.new
    db.readBdf(@deck)
    assert_equal 7, db.NbrNodes
  end
  # A refused text, mode, format word or value raises with the method's name
  # before the file is touched.
  def test_write_nastran_cards
    out = File.join(@dir, "cards.bdf")
    assert_nil NastranDb.writeNastranCard(out, "w", "left", "short", "grid", [1, nil, 2.5, "ABC", nil])
    text = File.read(out)
    assert_match(/\AGRID\s+1\s+2\.5\s+ABC/, text)
    NastranDb.writeNastranCards(out, "w+", "", "", "PSHELL", [[1, 2, 1.5], [2, 2, 3.0]])
    assert_equal 2, File.read(out).lines.grep(/^PSHELL/).size
    before = File.read(out)
    { "cNastranDb_writeNastranCard" => [
        -> { NastranDb.writeNastranCard(out, "w", "", "", "GRID", [1, 2.5, "ABC", nil, true]) },
        -> { NastranDb.writeNastranCard(out, "w", "center", "", "GRID", [1]) },
        -> { NastranDb.writeNastranCard(out, "a", "", "", "GRID", [1]) },
        -> { NastranDb.writeNastranCard(out, "w", "", "", "GRID", 5) },
        -> { NastranDb.writeNastranCard(out, "w", "", "", "GRID", [2**40]) }],
      "cNastranDb_writeNastranCards" => [
        -> { NastranDb.writeNastranCards(out, "w", "", "narrow", "GRID", [[1]]) },
        -> { NastranDb.writeNastranCards(out, "w", "", "", "GRID", [[1], 2]) }] }.each do |name, calls|
      calls.each do |f|
        e = assert_raises(Exception) { f.call }
        assert_equal name, e.message
        assert_equal before, File.read(out)
      end
    end
    NastranDb.writeNastranCards(out, "w", "", "", "GRID", [])
    assert_equal "", File.read(out)
    lines = script_lines(<<~RUBY)
      begin
        Pelomarix::NastranDb.writeNastranCard("#{out}", "w", "center", "", "GRID", [1, true])
      rescue Exception
      end
    RUBY
    assert_equal ["Invalid argument 1 in table.", 'Invalid first format argument "center".'], lines
  end
  # A real model with its includes: the bulk data lines written from it read
  # back into the same model.
  def test_real_model_round_trip
    need_fixture("Satellite_V02/JOBS/QS/relative_path.bdf")
    sat = NastranDb.new
    sat.readBdf(ModelFixtures.fixture("Satellite_V02/JOBS/QS/relative_path.bdf"))
    counts = ->(db) { [db.NbrNodes, db.NbrElements, db.getNbrRbes, db.NbrCoordSys] }
    assert_equal [1307, 1510, 1], counts.(sat).first(3)
    props = []
    sat.each_propertyId { |id| props << id }
    assert_equal 85, props.size
    # 1392 CQUAD4 and 102 CBAR; the 16 CONM2 have no property.
    assert_equal 1494, sat.getElementsAssociatedToProperties(props).NbrElements
    out = File.join(@dir, "sat.bdf")
    File.write(out, "BEGIN BULK\n")
    sat.writeBdfLines(out, "w+", "left", "wide", "All")
    back = NastranDb.new
    back.readBdf(out)
    assert_equal counts.(sat), counts.(back)
    assert_equal sat.getNodeCoords(sat.getGroupAllNodes.getEntitiesByType("Node").last, 0),
                 back.getNodeCoords(back.getGroupAllNodes.getEntitiesByType("Node").last, 0)
  end
end

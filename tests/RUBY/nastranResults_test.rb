require "test_helper"
require "model_fixtures"
require "Pelomarix"

# OP2 and XDB results through NastranDb, on real files: an OP2 of a plate
# against its .f06 listing, and the XDB of a three-bar frame read by name and
# through an attachment.
class NastranResultsTest < Minitest::Test
  include PelomarixScript
  include LeakCheck
  include ModelFixtures
  NastranDb = Pelomarix::NastranDb

  FIXTURES = File.dirname(ModelFixtures.fixture("plate"))
  PLATE_BDF = File.join(FIXTURES, "plate/plate.bdf")
  PLATE_OP2 = File.join(FIXTURES, "plate/plate.op2")
  XDB = File.join(FIXTURES, "frame_three_bars/bar1.xdb")
  LC = " THREE BAR FRAME MODEL"
  BAR_RESULTS = ["Beam Axial Stress for Axial Loads", "Beam Axial Stress for Bending Loads",
                 "Beam Axial Stress for Total Loads", "Beam Forces", "Beam Moments",
                 "Displacements, Rotational", "Displacements, Translational"].freeze

  # Every case reads the real plate or frame files.
  def setup
    need_fixture("plate/plate.bdf", "plate/plate.op2", "frame_three_bars/bar1.dat", "frame_three_bars/bar1.xdb")
  end

  def raises_exception(&block)
    e = assert_raises(Exception, &block)
    assert_equal "rubyRaise in Pelomarix (COMMON/RUBY/err)", e.message
  end

  # The values of the row of a node (or element) of a result.
  def row(res, elem, node)
    r = res.getData("int", "int", "int", "int").find { |x| x[0] == elem && x[1] == node }
    r && r[5..]
  end

  def assert_values(expected, actual, rel = 1e-5)
    refute_nil actual
    expected.each_with_index do |v, i|
      assert_in_delta v, actual[i], rel * [v.abs, 1e-12].max, "component #{i}"
    end
  end

  def test_read_op2_values_of_the_listing
    db = NastranDb.new
    db.readBdf(PLATE_BDF)
    db.readOp2(PLATE_OP2, "Results")
    disp = db.getResultCopy("DEFAULT", "Statics", "Displacements, Translational")
    assert_equal 36, disp.Size
    # plate.f06, displacement vector of sub-case 1.
    assert_values [6.224124E-06, 2.957988E-06, 0.0], row(disp, -999, 2)
    assert_values [3.683496E-05, 9.305489E-06, 0.0], row(disp, -999, 6)
    rot = db.getResultCopy("DEFAULT", "Statics", "Displacements, Rotational")
    assert_values [0.0, 0.0, 3.944540E-06], row(rot, -999, 6)

    # A load-case filter given as one String keeps only that load case.
    only = NastranDb.new
    only.readOp2(PLATE_OP2, "Model/Results", "NOTHING")
    assert_equal 25, only.NbrElements
    assert_equal 0, only.getResultLoadCaseNames.size
    only.readOp2(PLATE_OP2, "Results", nil)
    refute_empty only.getResultLoadCaseNames
  end

  def test_read_op2_refusals
    lines = script_lines('begin; Pelomarix::NastranDb.new.readOp2(1, 2, 3, 4, 5, 6, 7); rescue Exception => e; puts e.message; end')
    assert_equal "Problems detected in cNastranDb_readOp2", lines.first
    assert_equal "rubyRaise in Pelomarix (COMMON/RUBY/err)", lines.last
    lines = script_lines("begin; Pelomarix::NastranDb.new.readOp2(#{PLATE_OP2.inspect}, 'Results', nil, nil, nil, 1.5); rescue Exception; end")
    assert_equal ["Error in function cNastranDb_readOp2 :", '   "PostParam" argument must be an Integer object.',
                  "Problems detected in cNastranDb_readOp2"], lines.first(3)
    db = NastranDb.new
    raises_exception { db.readOp2(PLATE_OP2) }                   # no reading choice
    raises_exception { db.readOp2(PLATE_OP2, "Everything") }
    raises_exception { db.readOp2(File.join(FIXTURES, "missing.op2"), "Results") }
    raises_exception { db.readOp2(PLATE_OP2, "Results", nil, nil, nil, 2**40) }
    assert_equal 0, db.NbrElements
  end

  def test_result_element_switches
    assert_nil NastranDb.enableNastResElems(nil)
    e = assert_raises(Exception) { NastranDb.disableNastResElems(:QUAD4) }
    assert_equal "cNastranDb_disableNastResElems", e.message
    # A name the registry lacks switches nothing, not even the names before it.
    raises_exception { NastranDb.disableNastResElems(["QUAD144", "ZZ NO SUCH TYPE"]) }
    sizes = lambda do
      db = NastranDb.new
      db.readOp2(PLATE_OP2, "Model/Results")
      db.getResultTypeNames.include?("Stress Tensor") ? db.getResultSize("DEFAULT", "Statics", "Stress Tensor") : 0
    end
    assert_equal 250, sizes.call
    begin
      assert_nil NastranDb.disableNastResElems("QUAD144") # corner output of CQUAD4
      assert_equal 0, sizes.call
    ensure
      NastranDb.enableNastResElems(["QUAD144"])
    end
    assert_equal 250, sizes.call
  end

  def test_xdb_by_name
    db = NastranDb.new
    assert_equal [LC], db.getXdbLcNames(XDB)
    assert_equal ["Statics"], db.getXdbScNames(XDB, false)
    assert_equal BAR_RESULTS, db.getXdbResNames(XDB)
    assert_equal [[LC], ["Statics"]], db.getXdbLcScNames(XDB)
    assert_equal [[LC], ["Statics"], BAR_RESULTS], db.getXdbLcScResNames(XDB)
    infos = db.getXdbLcInfos(XDB)
    assert_equal 1, infos.size
    assert_equal [LC, "Statics"], infos[0][0, 2]
    assert_equal [String, String, String, Integer, Integer, Float, Float], infos[0].map(&:class)
    db.readBdf(File.join(FIXTURES, "frame_three_bars/bar1.dat")) # bar forces need their bars
    db.readXdb(XDB, LC, nil, ["Beam Forces"])
    assert_equal 3, db.getResultCopy(LC, "Statics", "Beam Forces").Size

    raises_exception { db.getXdbLcNames }
    raises_exception { db.getXdbLcNames(XDB, false, 3) }
    raises_exception { db.getXdbLcNames(XDB, nil) }
    raises_exception { db.readXdb(XDB, nil, nil, nil, nil, nil) }
    raises_exception { db.getXdbResNames(File.join(FIXTURES, "missing.xdb")) }
    lines = script_lines("begin; Pelomarix::NastranDb.new.getXdbScNames(#{XDB.inspect}, 1); rescue Exception; end")
    assert_equal "Error in function cNastranDb_getXdbScNames :", lines[0]
    assert_match(/"SwapEndianness" argument must be/, lines[1])
    assert_equal "Problems detected in cNastranDb_getXdbScNames", lines[2]
  end

  def test_attachment_queries
    db = NastranDb.new
    assert_equal 0, db.getNbrAttachments
    assert_equal [], db.getAttachmentNames
    assert_nil db.removeAllAttachments
    db.attachXdb(XDB)
    db.attachXdb(XDB)
    assert_equal 1, db.getNbrAttachments
    assert_equal [XDB], db.getAttachmentNames
    assert db.checkAttachmentExists(XDB)
    refute db.checkAttachmentExists("other.xdb")
    assert_equal 1, db.getAttachmentNbrLoadCases(XDB)
    assert_equal [LC], db.getAttachmentLcNames(XDB)
    assert_equal 1, db.getAttachmentNbrSubCases(XDB)
    assert_equal 0, db.getAttachmentNbrSubCases(XDB, "nothing")
    assert_equal [], db.getAttachmentScNames(XDB, "nothing")
    assert_equal ["Statics"], db.getAttachmentScNames(XDB, LC)
    assert_equal [[LC], ["Statics"]], db.getAttachmentLcScNames(XDB)
    assert_equal [[LC], ["Statics"], BAR_RESULTS], db.getAttachmentLcScResNames(XDB)
    assert_equal BAR_RESULTS, db.getAttachmentResNames(XDB, LC)
    assert_equal 7, db.getAttachmentNbrResults(XDB)
    assert_equal 7, db.getAttachmentNbrResults(XDB, LC)
    ids = db.getAttachmentResIds(XDB)
    assert_equal 7, ids.size
    assert_equal ids.sort, ids
    assert_equal [LC, "Statics"], db.getAttachmentLcInfos(XDB)[0][0, 2]
    raises_exception { db.getAttachmentLcNames("other.xdb") }
    raises_exception { db.getAttachmentResNames(XDB, "nothing") }

    lines = script_lines('begin; Pelomarix::NastranDb.new.getAttachmentResIds(1, 2, 3); rescue Exception; end')
    assert_equal ["Usage :", "   db.getAttachmentResIds(XdbName)", "   OR db.getAttachmentResIds(XdbName,LcName)",
                  "Problems detected in cNastranDb_getAttachmentResIds"], lines.first(4)
    lines = script_lines('begin; Pelomarix::NastranDb.new.attachXdb; rescue Exception; end')
    assert_equal "Problems detected in cNastranDb_attachXdb", lines.first
    assert_raises(ArgumentError) { db.detachXdb }

    # A file that fails to open stays attached, empty, until detached.
    missing = File.join(FIXTURES, "missing.xdb")
    raises_exception { db.attachXdb(missing) }
    assert_equal 2, db.getNbrAttachments
    assert_equal 0, db.getAttachmentNbrLoadCases(missing)
    assert_nil db.detachXdb(missing)
    assert_nil db.detachXdb("never attached")
    db.removeAllAttachments
    assert_equal 0, db.getNbrAttachments
  end

  def test_attachment_results
    db = NastranDb.new
    db.readBdf(File.join(FIXTURES, "frame_three_bars/bar1.dat"))
    db.attachXdb(XDB)
    h = db.getAttachmentResults(XDB, LC, "Statics", ["Beam Forces", "Displacements, Translational"])
    assert_equal [[LC, "Statics", "Beam Forces"], [LC, "Statics", "Displacements, Translational"]], h.keys
    forces = h[[LC, "Statics", "Beam Forces"]]
    assert_instance_of Pelomarix::Result, forces
    assert_equal 3, forces.Size
    # Equilibrium of grid 4 under (0, -5000, 0): the axial forces of the
    # three bars along their directions.
    base = [[-433, 250, 0], [433, 250, 0], [0, -500, 0]]
    sum = [0.0, 0.0, 0.0]
    (1..3).each do |e|
      n = row(forces, e, -999)[0]
      d = [-base[e - 1][0], -base[e - 1][1], 1000 - base[e - 1][2]]
      len = Math.sqrt(d.sum { |x| x * x })
      3.times { |i| sum[i] -= n * d[i] / len }
    end
    assert_in_delta 0.0, sum[0], 0.1
    assert_in_delta 5000.0, sum[1], 0.1
    assert_in_delta 0.0, sum[2], 0.1
    assert_empty db.getResultLoadCaseNames # nothing enters the database

    # Results of two calls are independent objects.
    again = db.getAttachmentResults(XDB, LC, "Statics", "Beam Forces")
    refute_same forces, again[[LC, "Statics", "Beam Forces"]]

    # Forms after the fourth argument: keys of a result, a group, layers.
    keyed = db.getAttachmentResults(XDB, LC, "Statics", "Beam Forces", forces)
    assert_equal 3, keyed.values.first.Size
    grp = Pelomarix::Group.new
    grp.addEntitiesByType("Element", 1)
    on_group = db.getAttachmentResults(XDB, LC, "Statics", "Beam Forces", "Elements", grp)
    assert_equal 1, on_group.values.first.Size
    assert_nil db.getAttachmentResults(XDB, LC, "Statics", [])

    # Two terms of one file and load case: their factors add up.
    combined = db.getAttachmentResultsCombili("SUM", [[2.0, XDB, LC], [1.0, XDB, LC]], "Statics", "Beam Forces")
    assert_equal [["SUM", "Statics", "Beam Forces"]], combined.keys
    assert_in_delta 3.0 * row(forces, 1, -999)[0], row(combined.values.first, 1, -999)[0], 1e-2

    raises_exception { db.getAttachmentResults("other.xdb", LC, "Statics", "Beam Forces") }
    raises_exception { db.getAttachmentResults(XDB, "nothing", "Statics", "Beam Forces") }
    raises_exception { db.getAttachmentResultsCombili("SUM", [[1, XDB, LC]], "Statics", "Beam Forces") }
    raises_exception { db.getAttachmentResultsCombili("SUM", [[1.0, XDB]], "Statics", "Beam Forces") }
    raises_exception { db.getAttachmentResults(XDB, LC, "Statics", "Beam Forces", "Elements", 3, nil) }
    lines = script_lines("db = Pelomarix::NastranDb.new; db.attachXdb(#{XDB.inspect}); " \
                         "begin; db.getAttachmentResultsCombili('S', [[1.0, 'other.xdb', 'L']], 'Statics', []); " \
                         "rescue Exception => e; puts e.message; end")
    i = lines.index("   in function : cNastranDb_getAttachmentResultsCombili ")
    refute_nil i, lines.join("\n")
    assert_equal ["   error type :  unspecified (undetected)", "Error caught in :  NASTRAN/RUBY/dataBase_wrapper:N",
                  "   in function :  cNastranDb_getAttachmentResultsCombili", "   with message :  ",
                  "rubyRaise in Pelomarix (COMMON/RUBY/err)"], lines[(i + 1)..(i + 5)]
    lines = script_lines('begin; Pelomarix::NastranDb.new.getAttachmentResults(1, 2, 3); rescue Exception; end')
    assert_equal ["Usage :", "   db.getAttachmentResults(XdbName,LcName,ScNames,ResNames,Method,Target[,Layers[,SubLayers]])"],
                 lines.first(2)
    assert_equal "   OR db.getAttachmentResults(XdbName,LcName,ScNames,ResNames[,Layers[,SubLayers]])", lines[4]
    assert_equal "Problems detected in cNastranDb_getAttachmentResults", lines[5]
  end

  # Every extracted result is owned once: by its Result object, or deleted by
  # the call that failed after making it.
  def test_extractions_leak_nothing
    skip_without_sanitizers
    assert_equal [], leaks_from_project("Pelomarix", <<~RUBY)
      db = Pelomarix::NastranDb.new
      db.readBdf(#{File.join(FIXTURES, "frame_three_bars/bar1.dat").inspect})
      db.attachXdb(#{XDB.inspect})
      20.times do
        db.getAttachmentResults(#{XDB.inspect}, #{LC.inspect}, "Statics", [])
        db.getAttachmentResultsCombili("S", [[1.0, #{XDB.inspect}, #{LC.inspect}]], "Statics", "Beam Forces")
        begin
          db.getAttachmentResultsCombili("S", [[1.0, #{XDB.inspect}, #{LC.inspect}], [1.0, "x.xdb", "L"]],
                                         "Statics", "Beam Forces")
        rescue Exception
        end
        begin; db.getAttachmentResults(#{XDB.inspect}, "nothing", "Statics", "Beam Forces"); rescue Exception; end
      end
      GC.start
    RUBY
  end
end

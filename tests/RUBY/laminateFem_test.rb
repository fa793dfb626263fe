require "test_helper"
require "model_fixtures"
require "tmpdir"
require "Pelomarix"

# The laminate calculations of a model database on a one-element composite
# model.
class LaminateFemTest < Minitest::Test
  include PelomarixScript
  Result = Pelomarix::Result

  DECK = ModelFixtures::COMPOSITE_DECK

  def setup
    @dir = Dir.mktmpdir
    path = File.join(@dir, "comp.bdf")
    File.write(path, DECK)
    @db = Pelomarix::NastranDb.new
    @db.readBdf(path)
    @cla = @db.getClaDb
  end

  def teardown
    FileUtils.remove_entry(@dir)
  end

  def ply_stresses(order = 2)
    s = Result.new
    s.TensorOrder = order
    s.Format = 1
    [[1, "Bottom"], [1, "Top"], [2, "Bottom"], [2, "Top"]].each do |ply, pos|
      s.insert([10, "NONE", ply, pos], [0, 100.0, 10.0, 0.0, 5.0, 0.0, 0.0])
    end
    s
  end

  def test_laminate_database_of_the_model
    assert_equal [1, 1], [@cla.getMaterialsNbr, @cla.getLaminatesNbr]
    other = @db.getClaDb
    ids = []
    other.each_materialId { |id| ids << id }
    ids.each { |id| other.eraseMaterial(id) }
    assert_equal [0, 1, 1], [other.getMaterialsNbr, @cla.getMaterialsNbr, @db.getClaDb.getMaterialsNbr]
  end

  def test_properties_and_criteria_as_hashes_of_new_results
    rkl = Pelomarix::ResKeyList.new
    rkl.insert([10])
    out = @db.calcFemLamProperties(@cla, rkl, { "t" => "thickness" })
    assert_equal ["t"], out.keys
    assert_in_delta 0.25, out["t"].getData[0][5], 1e-6
    crit = @db.calcFiniteElementCriteria(@cla, ply_stresses, 1.0, [["TsaiWu FI", "TsaiWu", "FI"]])
    fi = crit["TsaiWu FI"]
    assert_equal Result, fi.class
    assert fi.Size.positive?
    assert fi.getData.all? { |row| row[5].finite? && row[5].positive? }
    @db = nil
    GC.start
    assert_equal crit["TsaiWu FI"].Size, fi.Size
  end

  def test_failures_leave_no_result_behind
    out = script_lines(<<~RUBY)
      db = Pelomarix::NastranDb.new
      db.readBdf("#{File.join(@dir, "comp.bdf")}")
      cla = db.getClaDb
      s = Pelomarix::Result.new
      s.TensorOrder = 1
      s.Format = 1
      s.insert([10, "NONE", 1, "Bottom"], [0, 1.0, 2.0, 3.0])
      rkl = Pelomarix::ResKeyList.new
      rkl.insert([10])
      [-> { db.calcFiniteElementCriteria(cla, s, 1.0, [["F", "TsaiWu", "FI"]]) },
       -> { db.calcFemLamProperties(Pelomarix::ClaDb.new, rkl, { "t" => "thickness" }) },
       -> { db.calcFiniteElementCriteria(cla, s, 1, []) }].each do |f|
        begin; p f.call; puts "no raise"; rescue Exception; end
      end
    RUBY
    refute_includes out, "no raise"
    assert(out.any? { |l| l.include?("Order of inRes tensor must be 2") })
    assert(out.any? { |l| l.include?("Laminate not found in DataBase.") })
    assert_includes out, "   db.calcFiniteElementCriteria(CompDb,InRes,FoS,FiRfResReq)"
    assert(out.any? { |l| l.start_with?("Error caught in :  COMMON/RUBY/dataBase_wrapper") })
    assert_includes out, "   error type :  unspecified (undetected)"
  end
end

require "test_helper"
require "Pelomarix"
require "tmpdir"
require "cla_fixtures"

class ClaDbTest < Minitest::Test
  include PelomarixScript
  include Pelomarix
  include ClaFixtures

  def test_new_database_is_empty
    db = ClaDb.new
    assert_nil db.Id
    assert_equal [0, 0, 0], [db.getMaterialsNbr, db.getLaminatesNbr, db.getLoadsNbr]
    %i[each_material each_materialId each_laminate each_laminateId each_load each_loadId].each do |it|
      seen = []
      assert_nil db.send(it) { |x| seen << x }
      assert_empty seen
      assert_nil db.send(it)
    end
    assert_equal "version=1;2;0", db.getNeutralLines.first
    assert_raises(ArgumentError) { ClaDb.new(1) }
  end

  def test_identifier_round_trip
    db = ClaDb.new
    [7, "abc", [2, "x"]].each do |id|
      db.Id = id
      assert_equal id, db.Id
    end
    db.Id = nil
    assert_nil db.Id
  end

  def test_entities_go_in_and_out_as_copies
    db = ClaDb.new
    m = orthotropic(1)
    db.insertMaterial(m)
    m.Id = 99
    assert_equal 1, db.getMaterialCopy(1).Id
    a = db.getMaterialCopy(1)
    b = db.getMaterialCopy(1)
    refute_same a, b
    a.Id = 5
    assert_equal 1, b.Id
    assert_equal 1, db.getMaterialCopy(1).Id

    other = orthotropic(1)
    other.fillModuli({ "E1" => 1.0e9, "E2" => 1.0e9, "nu12" => 0.3, "G12" => 1.0e9 })
    db.insertMaterial(other)
    assert_equal 1, db.getMaterialsNbr
    assert_equal f32(1.0e9), db.getMaterialCopy(1).getDataModuli["E1"]

    ld = ClaLoad.new
    ld.Id = "L1"
    db.insertLoad(ld)
    assert_equal "L1", db.getLoadCopy("L1").Id
    assert_nil db.eraseLoad("absent")
    assert_equal 1, db.getLoadsNbr
    db.eraseLoad("L1")
    assert_equal 0, db.getLoadsNbr
  end

  def test_iterators_walk_identifier_order
    db = ClaDb.new
    [10, "abc", [2, "x"], 2].each { |id| db.insertMaterial(orthotropic(id)) }
    expected = ["abc", 2, [2, "x"], 10]
    ids = []
    db.each_materialId { |id| ids << id }
    assert_equal expected, ids
    pairs = []
    db.each_material { |id, mat| pairs << [id, mat.class, mat.Id] }
    assert_equal expected.map { |id| [id, ClaMat, id] }, pairs
  end

  def test_iterator_survives_a_block_that_changes_the_database
    db = ClaDb.new
    (1..5).each { |i| db.insertMaterial(orthotropic(i)) }
    seen = []
    db.each_materialId do |id|
      seen << id
      db.eraseMaterial(id + 1)
      db.insertMaterial(orthotropic(id + 100))
    end
    assert_equal [1, 3, 5], seen
    result = catch(:stop) { db.each_material { |id, _| throw :stop, id } }
    assert_equal 1, result
  end

  def test_laminate_insert_computes_with_the_database_materials
    db = cross_ply_db
    lam = db.getLaminateCopy(1)
    assert_instance_of ClaLam, lam
    other = ClaDb.new
    other.insertMaterial(orthotropic("T300"))
    other.insertLaminate(lam)
    assert_equal 1, other.getLaminatesNbr

    # A laminate whose material the database lacks is refused and stores
    # nothing: neither in an empty database nor over the laminate of its id.
    lines, status = run_script(<<~RUBY)
      require "cla_fixtures"
      include ClaFixtures
      empty = Pelomarix::ClaDb.new
      db = cross_ply_db
      before = db.getNeutralLines
      lam = Pelomarix::ClaLam.new
      lam.Id = 1
      lam.addPly(1, "absent", 1.0e-4, 0.0, 0.0)
      [empty, db].each do |target|
        begin
          target.insertLaminate(lam)
        rescue Exception => e
          puts e.message
        end
      end
      p [empty.getLaminatesNbr, db.getNeutralLines == before, db.getLaminateCopy(1).get_ABBD == cross_ply_db.getLaminateCopy(1).get_ABBD]
    RUBY
    assert status.success?
    assert_includes lines, "   Material not found in DataBase"
    assert_equal ["rubyRaise in Pelomarix (COMMON/RUBY/err)", "[0, true, true]"], lines.last(2)
  end

  def test_copy_getter_of_absent_identifier
    lines = script_lines(<<~RUBY)
      begin
        Pelomarix::ClaDb.new.getMaterialCopy(3)
      rescue Exception => e
        puts e.class, e.message
      end
    RUBY
    assert_equal ["Error in function cClaDb_getMaterialCopy (CLA/RUBY/claDb_wrapper:N) :",
                  "   ID not found!",
                  "Error caught in :  CLA/RUBY/claDb_wrapper:N",
                  "   in function :  cClaDb_getMaterialCopy",
                  "   with message :  ",
                  "Exception", "rubyRaise in Pelomarix (COMMON/RUBY/err)"],
                 lines.map { |l| l.sub(/claDb_wrapper:\d+/, "claDb_wrapper:N") }
  end

  def test_clone_is_independent
    db = ClaDb.new
    db.insertMaterial(orthotropic(1))
    db.insertMaterial(orthotropic(2))
    copy = db.clone
    copy.eraseMaterial(1)
    assert_equal [2, 1], [db.getMaterialsNbr, copy.getMaterialsNbr]
    db.eraseMaterial(2)
    assert_equal [1, 1], [db.getMaterialsNbr, copy.getMaterialsNbr]
  end

  def test_unit_relabelling_and_conversion
    db = ClaDb.new
    db.insertMaterial(orthotropic(1))
    default = db.getDbUnits
    db.setUnitsAllMaterials({ "L" => "mm" })
    assert_equal default, db.getDbUnits
    assert_equal "mm", db.getMaterialCopy(1).getUnits["L"]
    assert_equal f32(130.0e9), db.getMaterialCopy(1).getDataModuli["E1"]
    db.setUnitsAllEntities({ "L" => "mm" })
    assert_equal "mm", db.getDbUnits["L"]

    db.setUnitsAllMaterials({ "F" => "kN" })
    db.changeUnitsAllMaterials({ "L" => "mm" })
    mat = db.getMaterialCopy(1)
    assert_equal default.merge("L" => "mm"), mat.getUnits
    # kN/mm2 (both relabellings) to N/mm2
    assert_in_delta 130.0e12, mat.getDataModuli["E1"], 1.0e-6 * 130.0e12
  end

  def test_neutral_file_round_trip
    db = cross_ply_db
    db.Id = "db"
    ld = ClaLoad.new
    ld.Id = 3
    ld.setMembrane([1.0e3, 0.0, 0.0])
    db.insertLoad(ld)
    Dir.mktmpdir do |dir|
      file = File.join(dir, "db.ntrl")
      db.writeNeutral(file)
      back = ClaDb.new
      back.readNeutral(file)
      assert_equal db.getNeutralLines, back.getNeutralLines
      # The library's writer: every line followed by one newline, nothing else.
      assert_equal db.getNeutralLines.map { |l| "#{l}\n" }.join.b, File.binread(file)
    end
    again = ClaDb.new
    again.initWithNeutralLines(db.getNeutralLines)
    assert_equal [1, 1, 1], [again.getMaterialsNbr, again.getLaminatesNbr, again.getLoadsNbr]
    again.initWithNeutralLines([])
    assert_equal [0, 0, 0], [again.getMaterialsNbr, again.getLaminatesNbr, again.getLoadsNbr]
  end

  def test_edf_import_adds_to_the_database
    db = cross_ply_db
    db.readEdf(File.expand_path("../CLA/dataBase/sample.edf", __dir__))
    ids = []
    db.each_materialId { |id| ids << id }
    assert_equal ["ALU", "T300", "UD"], ids
    assert_equal [2, 1], [db.getLaminatesNbr, db.getLoadsNbr]
    assert_equal "pull", db.getLoadCopy("pull").Id
  end

  def test_file_failures_raise_and_keep_the_database
    lines = script_lines(<<~RUBY)
      db = Pelomarix::ClaDb.new
      m = Pelomarix::ClaMat.new
      m.Id = 1
      m.Type = 1
      db.insertMaterial(m)
      ["writeNeutral", "readNeutral", "readEdf"].each do |meth|
        begin
          db.send(meth, "/nonexistent/dir/db.ntrl")
          puts "\#{meth} returned"
        rescue Exception => e
          puts "\#{meth} raised"
        end
      end
      puts db.getMaterialsNbr
    RUBY
    assert_equal ["writeNeutral raised", "readNeutral raised", "readEdf raised", "1"],
                 lines.grep(/raised|returned|^\d$/)
    # The error is the library writer's own.
    at = lines.index("   cannot open file \"/nonexistent/dir/db.ntrl\" (No such file or directory).")
    refute_nil at
    assert_match(/^Error in function dataBase::writeNeutralFile\(\.\.\.\) \(/, lines[at - 1])
  end

  def test_bad_arguments_are_reported_by_name
    lines = script_lines(<<~RUBY)
      db = Pelomarix::ClaDb.new
      [[:setDbUnits, { "L" => 1 }], [:initWithNeutralLines, [1]], [:insertMaterial, Pelomarix::ClaLoad.new],
       [:eraseMaterial, 1.5], [:eraseMaterial, 2**40]].each do |meth, arg|
        begin
          db.send(meth, arg)
        rescue Exception
        end
      end
    RUBY
    assert_includes lines, "   \"DATA\" argument must be a Hash(String,String) object."
    assert_includes lines, "   \"Lines\" argument must be an Array of string objects."
    assert_includes lines, "   \"Mat\" argument must be a CLA::Material object."
    assert_equal 2, lines.count("   invalid argument")
    assert_includes lines, "Problems detected in cClaDb_setDbUnits"
  end

  def test_subclass_new_gives_the_base_class
    sub = Class.new(ClaDb)
    obj = sub.new
    assert_instance_of ClaDb, obj
    assert_instance_of ClaDb, obj.clone
  end
end

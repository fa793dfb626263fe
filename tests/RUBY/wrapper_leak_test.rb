require "test_helper"
require "model_fixtures"

# Failed calls, early exits of iterators and handed-over outputs of the
# classes Group, ResKeyList, CoordSys, DataBase, NastranDb and of the Ulmek
# functions leak nothing.
class WrapperLeakTest < Minitest::Test
  include LeakCheck

  def setup
    skip_without_sanitizers
    @dir = Dir.mktmpdir
    @deck = ModelFixtures.write_small_deck(@dir)
  end

  def teardown
    FileUtils.remove_entry(@dir) if @dir
  end

  def test_failed_calls_and_early_exits
    assert_equal [], leaks_from_project("Pelomarix", <<~RUBY)
      $stdout.reopen(File::NULL)
      db = Pelomarix::NastranDb.new
      db.readBdf("#{@deck}")
      g = db.getGroupAllFEM
      r = Pelomarix::Result.new
      r.TensorOrder = 0
      r.Format = 1
      3.times { |i| r.insert([10 + i], [0, i.to_f]) }
      rkl = r.extractRkl
      out = "#{File.join(@dir, "v.pos")}"
      50.times do
        [-> { r.extractResultForNbrVals("Largest", 1) }, -> { r.extractGroupForNbrVals("x", 1) },
         -> { r.extractResultOnLayers([]) }, -> { r.deriveTensorToThreeScals("Principals") },
         -> { r + 1 }, -> { r.modifyRefCoordSys(db, 99) }, -> { g.setEntitiesByType("Nodes", [1]) },
         -> { g.fromBlob("x" * 70) }, -> { rkl.insert([1, "nosuchnode"]) },
         -> { db.getGroupCopy("none") }, -> { db.getResultCopy("a") },
         -> { db.writeGmsh(out, -1, [[r, "v", "ElemCenters"]]) }, -> { db.writeGmshMesh(out, 99, g) },
         -> { db.writeBdfLines(out, "w", "", "", "Nodes", "none") },
         -> { Pelomarix::NastranDb.writeNastranCard(out, "w", "", "", "GRID", [1, true]) },
         -> { db.getCoordSysCopy(77) }, -> { Pelomarix::Ulmek.sq(r.deriveScalToScal("abs").tap { |x| x.TensorOrder = 2 }) },
         -> { Pelomarix::Ulmek.convertBlob("x" * 59) }, -> { db.each_nodeOfElement(99) { } },
         -> { db.calcFemLamProperties(Pelomarix::ClaDb.new, rkl, { "t" => "thickness" }) }].each do |f|
          begin; f.call; rescue Exception; end
        end
        g.each_node { break }
        rkl.each_key { |k| raise "x" } rescue nil
        db.each_nodeId { break }
        db.each_groupName { }
        catch(:out) { db.each_nodeOfElement(10) { throw :out } }
        r.deriveScalToScal("abs")
        Pelomarix::Ulmek.pow(r, 2.0)
      end
    RUBY
  end

  def test_handed_over_maps_and_arrays
    session = File.join(@dir, "g.ses")
    File.write(session, %(ga_group_entity_add( "b", "Node 1:3" )\nga_group_entity_add( "a", "Element 10" )\n))
    assert_equal [], leaks_from_project("Pelomarix", <<~RUBY)
      $stdout.reopen(File::NULL)
      t = Pelomarix::Result.new
      t.TensorOrder = 2
      t.Format = 1
      t.insert([1], [0, 1.0, 2.0, 3.0, 0.0, 0.0, 0.0])
      50.times do
        t.deriveTensorToThreeScals("Principals")
        t.deriveTensorToTwoScals("PrincipalsMinMax")
        Pelomarix::Ulmek.readGroupsFromPatranSession("#{session}")
      end
      GC.start
    RUBY
  end
end

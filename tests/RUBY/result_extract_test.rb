require "test_helper"
require "model_fixtures"
require "Pelomarix"

# Extraction, layers, operators, complex parts and derivations of results.
class ResultExtractTest < Minitest::Test
  include PelomarixScript
  Result = Pelomarix::Result

  def scalar(entries, name = "S")
    r = Result.new
    r.Name = name
    r.TensorOrder = 0
    r.Format = 1
    entries.each { |key, v| r.insert(key, [0, v]) }
    r
  end

  def values(r) = r.getData.map { |row| row[5..] }.flatten
  def keys(r) = r.getData("int", "int", "int", "int").map { |row| row[0, 4] }

  def failing_lines(code)
    out = script_lines(code)
    refute_includes out, "no raise"
    out
  end

  def test_extractions
    r = scalar([[[1, 1], 5.0], [[2, 2], 1.0], [[3, 3], 5.0], [[4, -999], 3.0]])
    assert_equal [[1, 1, -999, 0]], keys(r.extractResultMax)
    assert_equal [[1, 1, -999, 0]], r.extractRklMax.getData("int", "int", "int", "int")
    assert_equal [1.0], values(r.extractResultMin)
    assert_equal 4, r.extractRkl.Size
    g = r.extractGroup
    assert_equal [[1, 2, 3, 4], [1, 2, 3]], [g.getEntitiesByType("Element"), g.getEntitiesByType("Node")]
    assert_equal "", r.extractResultMax.Name
    assert_equal [3.0], values(r.extractResultOnRange("between", 1.0, 5.0))
    assert_equal [1.0, 3.0], values(r.extractResultOnRange("below", 5.0, 0.0))
    assert_equal 2, r.extractRklOnRange("above", 0.0, 4.0).Size
    assert_equal [2], r.extractGroupOnRange("below", 2.0, 0.0).getEntitiesByType("Element")
    assert_equal 4, r.extractResultForNbrVals("largest", 9).Size
    assert_equal 4, r.extractResultForNbrVals("largest", -1).Size
    assert_equal [2], r.extractGroupForNbrVals("smallest", 1).getEntitiesByType("Element")
    assert_equal 2, r.extractRklForNbrVals("largest", 2).Size
    grp = Pelomarix::Group.new
    grp.setEntities("Element 1 2 Node 3")
    assert_equal 2, r.extractResultOnEntities("Elements", grp).Size
    assert_equal 1, r.extractResultOnEntities("Nodes", grp, nil, []).Size
    assert_equal 1, r.extractResultOnRkl(r.extractRklMin).Size
    assert_equal 2, r.extractResultOnResultKeys(scalar([[[1, 1], 0.0], [[4], 0.0]])).Size
  end

  def test_extraction_refusals
    e = assert_raises(Exception) { scalar([]).extractResultForNbrVals("Largest", 1) }
    assert_equal "Problems detected in cResult_extractResultForNbrVals", e.message
    out = failing_lines(<<~RUBY)
      r = Pelomarix::Result.new
      [-> { r.extractResultMax }, -> { r.extractResultOnEntities("Nodes") },
       -> { r.extractResultOnRange("below", 1, 2.0) }, -> { r.extractGroupForNbrVals("x", 1) }].each do |f|
        begin; f.call; puts "no raise"; rescue Exception => e; puts e.message; end
      end
    RUBY
    assert_includes out, "   expected between 2 and 4 arguments."
    assert_includes out, '   "LowerBound" argument must be a Real object.'
    assert_includes out, 'Invalid value for "Method" argument.'
    assert_includes out, "Problems detected in cResult_extractGroupForNbrVals"
    refute(out.each_cons(2).any? { |a, b| a.start_with?("Invalid value") && b.start_with?("Error caught") })
  end

  def test_layers
    r = Result.new
    r.TensorOrder = 0
    r.Format = 1
    [[1, 1, -100], [1, 1, 0], [1, 1, 1, "Bottom"], [1, 1, 3, "Top"], [1, 1, 2, "Mid"], [1, 1]].each do |k|
      r.insert(k, [0, 1.0])
    end
    assert_equal ["Z0", 1, 2, 3], r.extractLayers
    assert_equal [101, 102, 103], r.extractSubLayers
    assert_equal 3, r.extractResultOnLayers("All Plies").Size
    assert_equal 1, r.extractResultOnSubLayers(["Top"]).Size
    r.renumberLayers({ 1 => 2, 2 => 1 })
    assert_equal ["Z0", 1, 2, 3], r.extractLayers
    r.removeSubLayers(%w[Bottom Top])
    r.removeLayers("Z0")
    assert_equal 3, r.Size
    out = failing_lines(<<~RUBY)
      r = Pelomarix::Result.new
      [-> { r.extractResultOnLayers([]) }, -> { r.renumberSubLayers({ "101" => 1 }) },
       -> { r.removeSubLayers("bottom") }].each do |f|
        begin; f.call; puts "no raise"; rescue Exception; end
      end
    RUBY
    assert_includes out, "   void layer list."
    assert_includes out, '   "Mapping" argument must be a Hash(int,int) object.'

    # A new sub-layer id outside 0..127 would be stored as another one (200
    # as -56): both classes refuse it and keep their keys.
    out = script_lines(<<~RUBY)
      r = Pelomarix::Result.new
      r.TensorOrder = 0
      r.Format = 1
      r.insert([1, 1, 1, "Bottom"], [0, 1.0])
      k = Pelomarix::ResKeyList.new
      k.insert([1, 1, 1, "Bottom"])
      [[r, 200], [r, -1], [k, 200], [k, 128]].each do |o, id|
        begin; o.renumberSubLayers({ 101 => id }); puts "no raise"; rescue Exception; end
      end
      p r.extractSubLayers, k.extractSubLayers
      r.renumberSubLayers({ 101 => 127 })
      p r.extractSubLayers
    RUBY
    refute_includes out, "no raise"
    assert_equal 4, out.count('   "Mapping" argument must be an Integer in [0:255] object.')
    assert_equal ["[101]", '["Bottom"]', "[127]"], out.last(3)
  end

  def test_operators_and_complex_parts
    r = scalar([[[1], 2.0], [[2], -3.0]])
    assert_equal [3.0, -2.0], values(r + 1.0)
    assert_equal [4.0, -6.0], values(r + r)
    assert_equal [4.0, 9.0], values(r**2.0)
    assert_equal [1.0, -1.5], values(r / 2.0)
    assert_equal [2.0, -3.0], values(r)
    v = Result.new
    v.TensorOrder = 1
    v.Format = 1
    v.insert([1], [0, 1.0, 2.0, 3.0])
    assert_equal [2.0, 4.0, 6.0], values(v * 2.0)
    z = r * Complex(0.0, 1.0)
    assert_equal 2, z.Format
    assert_equal [0.0, 2.0, 0.0, -3.0], values(z)
    assert_equal [-2.0, 3.0], values(z.getR(90.0)).map { |x| x.round(5) }
    assert_equal [2.0, 3.0], values(z.getM)
    assert_equal [2.0, -3.0], values(z.getI)
    c = z.clone
    c.conjugate
    assert_equal [-2.0, 3.0], values(c.getI)
    c.set2MP
    assert_equal 3, c.Format
    c.set2RI(z)
    assert_equal values(z), values(c)
    c.rotateBy(90.0)
    assert_equal [-2.0, 0.0, 3.0, 0.0], values(c).map { |x| x.round(5) }
    a = Result.new
    a.assembleComplex(2, r, r)
    assert_equal [2.0, 2.0, -3.0, -3.0], values(a)
    out = failing_lines(<<~RUBY)
      r = Pelomarix::Result.new
      [-> { r + 1 }, -> { r / [1.0, 2.0, 3.0] }, -> { r * [[1, 0, 0], [0, 1, 0], [0, 0, 1]] },
       -> { r.conjugate(r, r) }, -> { r.set2MP(r, r) }, -> { r.getR(1.0, 2.0) }, -> { r.rotateBy },
       -> { r.assembleComplex(1, r, r) }].each do |f|
        begin; f.call; puts "no raise"; rescue Exception; end
      end
    RUBY
    assert_equal 3, out.count('   invalid "Second" argument.')
    assert_includes out, "   expected 0 or 1 arguments."
    assert_equal 2, out.count("   expected between 0 and 1 arguments.")
    assert_includes out, "   expected between 1 and 2 arguments."
  end

  def test_derivations
    t = Result.new
    t.TensorOrder = 2
    t.Format = 1
    t.insert([1], [0, 1.0, 2.0, 3.0, 0.0, 0.0, 0.0])
    assert_equal [3.0], values(t.deriveTensorToOneScal("Component ZZ"))
    principals = t.deriveTensorToThreeScals("Principals")
    assert_equal [3, Result], [principals.size, principals[0].class]
    assert_equal 2, t.deriveTensorToTwoScals("PrincipalsMinMax").size
    s = scalar([[[1], 4.0], [[2], -4.0]])
    assert_equal [2.0, 0.0], values(s.deriveScalToScal("sqrt"))
    assert_equal [16.0, 16.0], values(s.deriveDyadic("pow", 2.0))
    assert_equal [4.0, 0.0], values(s.deriveDyadic("max", scalar([[[1], 0.0], [[2], 0.0]])))
    v = Result.new
    v.TensorOrder = 1
    v.Format = 1
    v.insert([1], [0, 3.0, 4.0, 0.0])
    assert_equal [5.0], values(v.deriveVectorToOneScal("abs"))
    assert_equal [0.6, 0.8, 0.0], values(v.deriveVectorToVector("normalize")).map { |x| x.round(5) }
    s.setRefCoordSys("elemCS")
    assert_equal [-1, -1], s.getData("int", "int", "int", "int", "int").map { |row| row[4] }
    s.setRefCoordSys(0)
    out = failing_lines(<<~RUBY)
      r = Pelomarix::Result.new
      [-> { r.deriveTensorToThreeScals("principals") }, -> { r.deriveDyadic("pow", 2) },
       -> { r.setRefCoordSys(1.0) }, -> { r.setRefCoordSys(nil) }, -> { r.modifyRefCoordSys(1, 2, 3, 4) },
       -> { Pelomarix::Result.calcResultingFM(1, 2, 3) }].each do |f|
        begin; f.call; puts "no raise"; rescue Exception; end
      end
    RUBY
    assert_includes out, "   invalid CsId argument type (must be String or Integer)."
    assert_includes out, "   OR res.modifyRefCoordSys(DB,ToCs,ToDirWrt0,FromCs,FromDirWrt0)"
    assert_includes out, "   OR Result::calcResultingFM(DB,Forces,Moments,CsId)"
  end

  def test_model_based_methods
    Dir.mktmpdir do |dir|
      db = Pelomarix::NastranDb.new
      db.readBdf(ModelFixtures.write_small_deck(dir))
      pos = Result.new
      pos.TensorOrder = 1
      pos.Format = 1
      pos.insert([-999, 7], [0, 11.0, 2.0, 0.0])
      other = pos.clone
      assert_same pos, pos.modifyPositionRefCoordSys(db, 5)
      assert_equal [1.0, 2.0, 0.0], values(pos).map { |x| x.round(4) }
      pos.modifyPositionRefCoordSys(db, 0)
      assert_equal [11.0, 2.0, 0.0], values(pos).map { |x| x.round(4) }
      other.modifyPositionRefCoordSys(db, db.getCoordSysCopy(5))
      assert_equal [1.0, 2.0, 0.0], values(other).map { |x| x.round(4) }
      f = Result.new
      f.TensorOrder = 1
      f.Format = 1
      f.insert([-999, 1], [0, 0.0, 1.0, 0.0])
      f.insert([-999, 2], [0, 0.0, 1.0, 0.0])
      m = Result.new
      m.TensorOrder = 1
      m.Format = 1
      force, moment = Result.calcResultingFM(db, f, m, 0)
      assert_equal [0.0, 2.0, 0.0], force
      assert_equal [0.0, 0.0, 1.0], moment.map { |x| x.round(5) }
      vec = Result.new
      vec.TensorOrder = 1
      vec.Format = 1
      vec.insert([10], [0, 1.0, 0.0, 0.0])
      assert_same vec, vec.modifyRefCoordSys(db, 5)
      out = script_lines(<<~RUBY)
        db = Pelomarix::NastranDb.new
        r = Pelomarix::Result.new
        [-> { r.modifyPositionRefCoordSys(db, -5) }, -> { r.modifyPositionRefCoordSys(db, "x") },
         -> { r.modifyRefCoordSys(db, "userCS") }].each { |f| begin; f.call; rescue Exception; end }
      RUBY
      assert_includes out, "   invalid integer CsId argument."
      assert_includes out, "   invalid CsId argument type."
      assert_includes out, "   res.modifyRefCoordSys(DB,ToCs)"
    end
  end
end

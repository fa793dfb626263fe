require "test_helper"
require "Pelomarix"

class ResKeyListTest < Minitest::Test
  include PelomarixScript
  Rkl = Pelomarix::ResKeyList

  def keys(*arrays)
    r = Rkl.new
    arrays.each { |a| r.insert(a) }
    r
  end

  def test_fresh_list_and_names
    r = Rkl.new
    assert_equal [0, "", []], [r.Size, r.Name, r.getData]
    assert_nil r.each_key
    assert_same r, r.send(:Name=, nil)
    assert_match(/\AresKeyList: 0x\h+\z/, r.to_s)
    assert_raises(TypeError) { Rkl.allocate }
    assert_equal 21, Rkl.instance_methods(false).size + Rkl.private_instance_methods(false).size +
                     Rkl.singleton_methods(false).size
  end

  def test_insert_forms_and_key_arrays
    r = keys([5], [5], [nil, 7], ["NONE", 7])
    assert_equal 2, r.Size
    data = r.getData
    assert_equal [-999, 7], data[0].first(2)
    assert_equal [5, "NONE"], data[1].first(2)
    eached = []
    r.each_key { |k| eached << k }
    assert_equal "NONE", eached[0][0]
    assert_equal [[-999, 7, -999, 0], [5, -999, -999, 0]], r.getData("int", "int", "int", "int")
    assert_equal "elem 5", r.getData("string")[1][0]
    assert_equal r.getData, r.getData(nil, "")
  end

  def test_refusals
    out = script_lines(<<~RUBY)
      r = Pelomarix::ResKeyList.new
      [-> { r.insert([]) }, -> { r.insert([1, 2, 3, 4, 5]) }, -> { r.insert(5) }, -> { r.insert([1, nil]) },
       -> { r.insert([1, 2, 3, nil]) }, -> { r.insert([1, 2, 3, 200]) }, -> { r.insert([1, 2**33]) },
       -> { r.insert([2**70]) }, -> { r.insert(["12"]) }, -> { r.insert([2**32 + 5]) },
       -> { r.insert([1, 2, "z0"]) }, -> { r.insert([1, 2, "Z0", "top"]) },
       -> { r.getData(1, 2, 3, 4, 5) }].each do |f|
        begin; f.call; puts "no raise"; rescue Exception; end
      end
      p r.Size
    RUBY
    refute_includes out, "no raise"
    assert_equal "0", out.last
    assert_equal 2, out.count("   Array argument must have between 1 and 4 elements")
    assert_includes out, "   expected between 0 and 4 arguments."
    assert_includes out, '   "SubLayerId" argument must be an Integer in [0:255] object.'
    assert_includes out, '   "NodeId" argument must be an Integer object.'
    assert_includes out, '   "z0" is no layer name.'
    assert_includes out, '   "top" is no sub-layer name.'
  end

  def test_layers_groups_and_operators
    r = keys([1, 2, -100], [1, 2, -1], [1, 2, 0], [1, 2, 3, "Bottom"], [-999, 4], [10, 0])
    assert_equal ["Z0", 3], r.extractLayers
    assert_equal ["Bottom"], r.extractSubLayers
    g = keys([-999, 4], [10, 0]).extractGroup
    assert_equal [[10], [4]], [g.getEntitiesByType("Element"), g.getEntitiesByType("Node")]
    r.removeSubLayers("Bottom")
    r.removeLayers([-100])
    assert_equal 4, r.Size
    r.renumberLayers({ 0 => 7 })
    assert_includes r.extractLayers, 7
    a = keys([1], [2])
    a.Name = "A"
    b = keys([2], [3])
    { :+ => [1, 2, 3], :- => [1], :* => [2], :/ => [1, 3] }.each do |op, expected|
      c = a.send(op, b)
      assert_equal [expected, "A"], [c.getData.map(&:first), c.Name], op
    end
    assert_equal [2, 2], [a.Size, b.Size]
  end

  def test_each_key_walks_a_snapshot
    r = keys([1], [2], [3])
    seen = []
    r.each_key { |k| seen << k[0]; r.removeLayers("All Layers"); r.insert([100 + k[0]]) }
    assert_equal [1, 2, 3], seen
    assert_raises(LocalJumpError) { r.each_key }
  end
end

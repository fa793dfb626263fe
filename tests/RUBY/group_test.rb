require "test_helper"
require "Pelomarix"

class GroupTest < Minitest::Test
  include PelomarixScript
  Group = Pelomarix::Group

  def raises_exception(&block)
    e = assert_raises(Exception, &block)
    assert_equal "rubyRaise in Pelomarix (COMMON/RUBY/err)", e.message
  end

  def nodes(g) = g.getEntitiesByType("Node")

  def test_fresh_group_and_to_s
    g = Group.new
    assert_equal [0, 0, 0, 0], g.getNbrEntities
    assert_equal [], nodes(g)
    assert_match(/\AGroup\(0x\h+\)\z/, g.to_s)
    assert_same g, g.send(:Name=, "wing \"upper\" skin")
    assert_equal "Group(\"wing \"upper\" skin\")", g.to_s
    g.Name = nil
    assert_equal "", g.Name
    g.Name = "aile é"
    assert_equal "aile é", g.Name
    assert_equal 1, { g.Name => 1 }["aile é"]
    assert_raises(TypeError) { Group.allocate }
    assert_equal 32, Group.instance_methods(false).size + Group.private_instance_methods(false).size +
                     Group.singleton_methods(false).size
  end

  def test_entity_lists_and_by_type
    g = Group.new
    g.Name = "G"
    g.setEntities("Node 1:10:3 Element 5 8:9 MPC 20 CoordSys 2")
    assert_equal [[1, 4, 7, 10], [5, 8, 9], [20], [2]],
                 %w[Node Element MPC CoordSys].map { |t| g.getEntitiesByType(t) }
    assert_equal [1, 3, 4, 1], g.getNbrEntities
    assert_equal [4, 3, 1, 1], [g.NbrNodes, g.NbrElements, g.NbrMpcs, g.NbrCoordsys]
    g.removeEntities("Node 4")
    assert_equal [1, 7, 10], nodes(g)
    g.addEntitiesByType("Node", [3, 1, 2])
    g.addEntitiesByType("Node", 70)
    assert_equal [1, 2, 3, 7, 10, 70], nodes(g)
    g.addEntitiesByType("Node", "1:3")          # no keyword: nothing
    g.addEntitiesByType("Node", "Element 100")  # another keyword: nothing
    g.addEntitiesByType("Node", "Node 200")
    assert_equal [1, 2, 3, 7, 10, 70, 200], nodes(g)
    g.removeEntitiesByType("Node", [1, 2, 3])
    assert_equal [7, 10, 70, 200], nodes(g)
    g.setEntitiesByType("Element", [5])
    assert_equal [[], [5], [], []], %w[Node Element MPC CoordSys].map { |t| g.getEntitiesByType(t) }
    assert_equal "G", g.Name
    assert_same g, g.clearAllEntitiesByType("Element")
    assert_equal 0, g.NbrElements
  end

  # One id at a time, as scripts add them in loops: each type word, ids out
  # of order and again; a type word that holds a zero byte is refused as any
  # text that holds one.
  def test_single_ids_by_type
    g = Group.new
    [["Element", 7], ["Element", 3], ["Element", 7], ["Element", 5], ["Node", -2], ["MPC", 9],
     ["CoordSys", 1], ["Node", 2**31 - 1]].each { |type, id| assert_same g, g.addEntitiesByType(type, id) }
    assert_equal [[-2, 2**31 - 1], [3, 5, 7], [9], [1]],
                 %w[Node Element MPC CoordSys].map { |t| g.getEntitiesByType(t) }
    out = script_lines(<<~RUBY)
      g = Pelomarix::Group.new
      [-> { g.addEntitiesByType("Nodes", 5) }, -> { g.addEntitiesByType(:Node, 5) },
       -> { g.addEntitiesByType("Node", 2**31) }, -> { g.addEntitiesByType("Node", 5.0) },
       -> { g.addEntitiesByType("Element\\0x", 5) }].each do |f|
        begin; f.call; puts "no raise"; rescue Exception; end
      end
      p g.getNbrEntities
    RUBY
    assert_equal "[0, 0, 0, 0]", out.last
    refute_includes out, "no raise"
    assert_equal 1, out.count { |l| l.include?("invalid entity type.") }
    assert_equal 1, out.count { |l| l.include?('   "TypeName" argument must be a String object.') }
    assert_equal 1, out.count { |l| l.include?('   "TypeName" argument holds a zero byte.') }
    assert_equal 2, out.count { |l| l.include?('invalid "Entities" argument type.') }
  end

  def test_refusals_leave_the_group_unchanged
    g = Group.new
    g.setEntities("Node 1 2 Element 3")
    before = g.getNbrEntities
    out = script_lines(<<~RUBY)
      g = Pelomarix::Group.new
      g.setEntities("Node 1 2 Element 3")
      [-> { g.getEntitiesByType("Nodes") }, -> { g.clearAllEntitiesByType("node") },
       -> { g.setEntitiesByType("Nodes", [5]) }, -> { g.addEntitiesByType("Node", [1, 2.0]) },
       -> { g.addEntitiesByType("Node", [2**32 + 5]) }, -> { g.fromBlob(42) },
       -> { g.importEntitiesByType("Node", 5) }, -> { g.importEntitiesByType("Node", g, -1, 10) }].each do |f|
        begin; f.call; puts "no raise"; rescue Exception; end
      end
      p g.getNbrEntities
    RUBY
    assert_equal before.inspect, out.last
    refute_includes out, "no raise"
    ['invalid entity type name.', 'invalid type for entities.', 'invalid entity type.',
     'invalid "Entities" argument type.', 'unexpected value for "fromType"', 'invalid range definition',
     '   "Blob" argument must be a String object.'].each do |text|
      assert(out.any? { |l| l.include?(text) }, text)
    end
  end

  def test_operators_and_import
    a = Group.new
    a.Name = "A"
    a.setEntities("Node 1 2")
    b = Group.new
    b.setEntities("Node 2 3")
    { :+ => [1, 2, 3], :- => [1], :* => [2], :/ => [1, 3] }.each do |op, expected|
      r = a.send(op, b)
      assert_equal [expected, "A"], [nodes(r), r.Name], op
    end
    assert_equal [[1, 2], [2, 3]], [nodes(a), nodes(b)]
    c = Group.new
    b.addEntitiesByType("Node", [5, 8, 11])
    c.importEntitiesByType("Node", b, 5, 10)
    assert_equal [5, 8], nodes(c)
    assert_nil c.importEntitiesByType("Node", b)
    assert_equal [2, 3, 5, 8, 11], nodes(c)
    lines = script_lines('begin; Pelomarix::Group.new.importEntitiesByType("Node", 1, 2); rescue Exception; end')
    assert_equal ["Error in function cGroup_importEntitiesByType :", "   expected between 2 or 4 arguments."],
                 lines.first(2)
  end

  def test_blob_round_trip_and_convert_blob
    g = Group.new
    g.Name = "blob"
    g.setEntities("Node 1:5 Element 7 MPC 9 CoordSys 3")
    copy = Group.new
    copy.addEntitiesByType("Node", 100)
    copy.fromBlob(g.toBlob)
    assert_equal ["blob", [1, 2, 3, 4, 5, 100], [7]], [copy.Name, nodes(copy), copy.getEntitiesByType("Element")]
    back = Pelomarix::Ulmek.convertBlob(g.toBlob)
    assert_equal [Group, "blob", [1, 2, 3, 4, 5]], [back.class, back.Name, nodes(back)]
  end

  # The iterators walk a copy of the ids: a block that empties or refills
  # the group cannot break the walk.
  def test_iterators
    g = Group.new
    assert_nil g.each_node
    g.setEntities("Node 3 1 2 Element 4")
    seen = []
    assert_nil(g.each_node { |id| seen << id; g.setEntities("Node 1000:2000") })
    assert_equal [1, 2, 3], seen
    g.addEntitiesByType("Element", 4)
    assert_raises(LocalJumpError) { g.each_element }
    ids = []
    g.each_node { |id| ids << id; break if ids.size == 2 }
    assert_equal 2, ids.size
    %i[each_element each_mpc each_coordsys].each { |m| g.send(m) { |id| ids << [m, id] } }
  end
end

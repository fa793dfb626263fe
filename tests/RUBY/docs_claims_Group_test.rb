require "docs_claims"

# docs/ruby/Group.md: entity-list strings, what fails, what an unknown or
# empty input gives, and the values the page shows.
class DocsClaimsGroupTest < Minitest::Test
  include DocsClaims

  # The counts [CoordSys, Elements, Nodes, MPCs] after setEntities(list).
  def self.counts_of(list)
    Group.new.setEntities(list).getNbrEntities
  end

  # setEntities(list) on a group of node 100: it raises, and the group keeps
  # node 100 alone.
  def self.refused(list)
    g = Group.new.setEntities("Node 100")
    g.setEntities(list)
  ensure
    raise "the group changed" unless g.getNbrEntities == [0, 0, 1, 0]
  end

  ROWS = [
    ["Entity-list strings: the example", ->(_) { counts_of("Node 1:10:2 Element 5 7:9 MPC 3 CoordSys 1") },
     returns([1, 4, 5, 1])],
    ["Entity-list strings: items before the first keyword are passed over", ->(_) { counts_of("12 Node 13") },
     returns([0, 0, 1, 0])],
    ["Entity-list strings: items after any other word, up to the next keyword, are passed over",
     ->(_) { [counts_of("node 3 Mpc 4 MPC 5"), counts_of("Node -5 7"), counts_of("Node 1 Point 2 3 Node 4")] },
     returns([[0, 0, 0, 1], [0, 0, 0, 0], [0, 0, 2, 0]])],
    ["Entity-list strings: an item whose last id is below its first", ->(_) { refused("Node 1 5:3") },
     raises('Wrong Item = "5:3"', "bad list of entities")],
    ["Entity-list strings: an item whose step is below 1", ->(_) { refused("Node 1:10:0") },
     raises("bad list of entities")],
    ["Entity type words: any other word raises", ->(_) { Group.new.getEntitiesByType("Nodes") },
     raises("invalid entity type name.")],
    ["getNbrEntitiesByType: any other word raises", ->(_) { Group.new.getNbrEntitiesByType("node") },
     raises("invalid entity type name.")],
    ["clearAllEntitiesByType: any other word raises", ->(_) { Group.new.clearAllEntitiesByType("node") },
     raises("invalid type for entities.")],
    ["Group.new: always a Group, and initialize is not called",
     ->(_) { Class.new(Group) { def initialize = raise("called") }.new.class }, returns(Group)],
    ["to_s: \"Group(0x...)\" without name, \"Group(\\\"name\\\")\" with one",
     ->(_) { g = Group.new; s = g.to_s; g.Name = "A"; [s.match?(/\AGroup\(0x\h+\)\z/), g.to_s] },
     returns([true, 'Group("A")'])],
    ["Name: empty until set", ->(_) { Group.new.Name }, returns("")],
    ["getNbrEntities: the four counts of a new Group", ->(_) { Group.new.getNbrEntities }, returns([0, 0, 0, 0])],
    ["getEntitiesByType: the value the page shows", ->(_) { Group.new.setEntities("Node 1:10:2").getEntitiesByType("Node") },
     returns([1, 3, 5, 7, 9])],
    ["setEntities: a malformed list leaves the Group as it was", ->(_) { refused("Node 1:x") },
     raises("bad list of entities")],
    ["setEntitiesByType: empties the four sets; items of other types are passed over; the name stays",
     lambda do |m|
       g = m.group("Node 1 2 Element 3", "A")
       g.setEntitiesByType("Node", "Element 7 Node 5")
       [g.Name, g.getNbrEntities]
     end, returns(["A", [0, 0, 1, 0]])],
    ["setEntitiesByType: an unknown TypeName leaves the Group as it was",
     lambda do |m|
       g = m.group("Node 1")
       g.setEntitiesByType("Nodes", [5])
     ensure
       raise "the group changed" unless g.getNbrEntities == [0, 0, 1, 0]
     end, raises("invalid entity type.")],
    ["addEntitiesByType: Entities of another kind", ->(_) { Group.new.addEntitiesByType("Node", [1, 2.0]) },
     raises('invalid "Entities" argument type.')],
    ["matchWithDbEntities: removes the ids the model does not hold; nil",
     ->(m) { g = m.group("Node 1 99 Element 10 98 MPC 20 21 CoordSys 5 6"); [g.matchWithDbEntities(m.nastran), g.getNbrEntities] },
     returns([nil, [1, 1, 1, 1]])],
    ["matchWithDbEntities: a SamcefDb is a database too",
     ->(m) { g = m.group("Node 1 99"); g.matchWithDbEntities(m.samcef); g.getEntitiesByType("Node") }, returns([1])],
    ["importEntitiesByType: another count", ->(m) { Group.new.importEntitiesByType("Node", m.nastran, 3) },
     raises("expected between 2 or 4 arguments.")],
    ["importEntitiesByType: a FROM that is neither a database nor a Group", ->(_) { Group.new.importEntitiesByType("Node", 5) },
     raises('unexpected value for "fromType"')],
    ["importEntitiesByType: a negative bound other than -1, -1", ->(m) { Group.new.importEntitiesByType("Node", m.nastran, -1, 10) },
     raises("invalid range definition")],
    ["importEntitiesByType: from IdMin to IdMax inclusive",
     ->(m) { g = Group.new; g.importEntitiesByType("Node", m.nastran, 2, 4); g.getEntitiesByType("Node") }, returns([2, 3, 4])],
    ["+ - * /: a new Group named as the receiver; the operands unchanged",
     lambda do |m|
       a = m.group("Node 1 2", "A")
       b = m.group("Node 2 3", "B")
       [a + b, a - b, a * b, a / b].map { |g| [g.Name, g.getEntitiesByType("Node")] } << a.getEntitiesByType("Node")
     end, returns([["A", [1, 2, 3]], ["A", [1]], ["A", [2]], ["A", [1, 3]], [1, 2]])],
    ["fromBlob: the name of the serialized Group, its ids added to the receiver's",
     lambda do |m|
       g = m.group("Node 7 Element 3", "C")
       [g.fromBlob(m.group("Node 1 2", "A").toBlob), g.Name, g.getEntitiesByType("Node"), g.getEntitiesByType("Element")]
     end, returns([nil, "A", [1, 2, 7], [3]])],
    ["fromBlob: a String that holds no serialized Group leaves the receiver as it was",
     lambda do |m|
       g = m.group("Node 7", "C")
       g.fromBlob(Pelomarix::Result.new.toBlob)
     ensure
       raise "the group changed" unless [g.Name, g.getNbrEntities] == ["C", [0, 0, 1, 0]]
     end, raises("BLOB cannot correspond to Pelomarix.Group object")],
    ["each_node: the ids are taken before the first yield",
     ->(m) { g = m.group("Node 1 2"); ids = []; g.each_node { |i| ids << i; g.setEntities("Node 9") }; ids },
     returns([1, 2])]
  ].freeze

  def test_claims
    assert_claims(ROWS)
  end
end

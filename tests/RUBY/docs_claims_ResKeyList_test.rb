require "docs_claims"

# docs/ruby/ResKeyList.md, statement by statement.
class DocsClaimsResKeyListTest < Minitest::Test
  include DocsClaims

  def self.rkl(*keys)
    k = ResKeyList.new
    keys.each { |key| k.insert(key) }
    k
  end

  def self.layered
    rkl([1, 1, 1], [1, 1, 2, "Bottom"], [1, 1, "Z0", "Top"], [2, 1, 3, "Mid"], [3], [-999, 4])
  end

  def self.ids(k)
    k.getData.map(&:first)
  end

  ROWS = [
    # Object
    ["a new list: no name, no key",
     ->(_) { k = ResKeyList.new; [k.Name, k.Size, k.getData, k.each_key { }] }, returns(["", 0, [], nil])],
    ["ResKeyList.new takes no argument", ->(_) { ResKeyList.new(1) }, raises(ArgumentError)],
    ["a clone is a copy",
     lambda do |_|
       a = rkl([1])
       a.Name = "A"
       c = a.clone
       c.insert([9])
       [a.Size, c.Size, c.Name]
     end, returns([1, 2, "A"])],
    ["Name gives the name set", ->(_) { k = ResKeyList.new; k.Name = "L"; k.Name }, returns("L")],
    ["to_s names the object", ->(_) { ResKeyList.new.to_s }, gives { |v| v.match?(/\AresKeyList: 0x\h+\z/) }],
    # Keys
    ["the page's getData",
     ->(_) { rkl([1, "NONE", 2, "Top"], [3, 7, "Z1", "NONE"]).getData },
     returns([[1, "NONE", 2, "Top"], [3, 7, "Z1", "NONE"]])],
    ["by default the element is an Integer",
     ->(_) { rkl([-999, 12], [-5, 1]).getData.map(&:first) }, returns([-999, -5])],
    ["the words choose the form of each field",
     lambda do |_|
       k = rkl([5, "F4to1", "Z0", "Bottom"])
       [k.getData("int", "int", "int", "int"), k.getData("string").first[0]]
     end, returns([[[5, -201, -100, 101]], "elem 5"])],
    ["more than four words raise",
     ->(_) { rkl([1]).getData(*["int"] * 5) }, raises("expected between 0 and 4 arguments.")],
    ["Size gives the number of keys", ->(_) { layered.Size }, returns(6)],
    ["insert returns nil; a key is held once",
     ->(_) { k = ResKeyList.new; [k.insert([5]), k.insert([5]), k.Size] }, returns([nil, nil, 1])],
    ["the page's insert", ->(_) { rkl([1201, "NONE", "Z1"]).getData }, returns([[1201, "NONE", "Z1", "NONE"]])],
    ["insert refuses another length",
     ->(_) { ResKeyList.new.insert([1, 2, 3, 4, 5]) }, raises("Array argument must have between 1 and 4 elements")],
    ["insert of an unknown node name raises, naming it",
     ->(_) { ResKeyList.new.insert([1, "node 5"]) }, raises("name not found", '"node 5" is no node name.')],
    ["insert of a text that names no layer raises, naming it, and adds no key",
     lambda do |_|
       k = ResKeyList.new
       begin
         k.insert([1, 1, "Z 1"])
       rescue Exception
         k.Size
       end
     end, returns(0, prints: ['"Z 1" is no layer name.'])],
    ["each_key gives a negative element id by its name, unless int is asked",
     lambda do |_|
       k = rkl([-5, 1])
       a = []
       k.each_key { |key| a << key[0] }
       k.each_key("int") { |key| a << key[0] }
       a
     end, returns(["elem -5", -5])],
    ["each_key takes four words at most",
     ->(_) { rkl([1]).each_key(*["int"] * 5) { } }, raises("expected between 0 and 4 arguments.")],
    ["the keys are taken before the first yield",
     lambda do |_|
       k = layered
       seen = []
       k.each_key { |key| seen << key; k.removeLayers([1, 2, 3, "Z0"]) }
       [seen.size, k.Size]
     end, returns([6, 2])],
    ["each_key without a block raises LocalJumpError", ->(_) { rkl([1]).each_key }, raises(LocalJumpError)],
    ["extractLayers lists the layers in id order", ->(_) { layered.extractLayers }, returns(["Z0", 1, 2, 3])],
    ["extractSubLayers lists the sub-layer names; keys without sub-layer are not listed",
     ->(_) { layered.extractSubLayers }, returns(["Bottom", "Mid", "Top"])],
    ["extractGroup takes the elements and nodes above 0",
     lambda do |_|
       g = rkl([-999, 4], [10, 0]).extractGroup
       [g.class, g.getEntitiesByType("Element"), g.getEntitiesByType("Node")]
     end, returns([Group, [10], [4]])],
    ["renumberLayers returns nil",
     ->(_) { k = layered; [k.renumberLayers({ 1 => 5 }), k.extractLayers] }, returns([nil, ["Z0", 2, 3, 5]])],
    ["renumberLayers needs a Hash of Integers",
     ->(_) { layered.renumberLayers({ "1" => 2 }) }, raises('"Mapping" argument must be a Hash(int,int) object.')],
    ["removeLayers returns nil", ->(_) { k = layered; [k.removeLayers([1, "Z0"]), k.Size] }, returns([nil, 4])],
    ["removeLayers compares exactly: All Plies stands for no other layer",
     ->(_) { k = layered; k.removeLayers("All Plies"); k.Size }, returns(6)],
    ["removeSubLayers returns nil",
     ->(_) { k = layered; [k.removeSubLayers(["Bottom", "Top"]), k.extractSubLayers] }, returns([nil, ["Mid"]])],
    # Operators
    ["the four operators, named as the receiver",
     lambda do |_|
       a = rkl([1], [2])
       a.Name = "A"
       b = rkl([2], [3])
       [(a + b).Name, ids(a + b), ids(a - b), ids(a * b), ids(a / b), ids(a), ids(b)]
     end, returns(["A", [1, 2, 3], [1], [2], [1, 3], [1, 2], [2, 3]])],
    ["an operand that is no ResKeyList is refused",
     ->(_) { rkl([1]) + Result.new }, raises('"Other" argument must be a ResKeyList object.')]
  ].freeze

  def test_the_statements_of_the_page_hold
    assert_claims(ROWS)
  end
end

require "docs_claims"

# docs/ruby/ResKeyList.md, statement by statement.
class DocsClaimsResKeyListTest < Minitest::Test
  include DocsClaims
  extend DocsClaims::Outcomes

  SETUP = <<~RUBY
    def rkl(*keys)
      k = ResKeyList.new
      keys.each { |key| k.insert(key) }
      k
    end
    def layered
      rkl([1, 1, 1], [1, 1, 2, "Bottom"], [1, 1, "Z0", "Top"], [2, 1, 3, "Mid"], [3], [-999, 4])
    end
    def ids(k)
      k.getData.map(&:first)
    end
  RUBY

  ROWS = [
    # Object
    ["a new list: no name, no key",
     "k = ResKeyList.new\n[k.Name, k.Size, k.getData, k.each_key { }]", gives('["", 0, [], nil]')],
    ["ResKeyList.new takes no argument", "ResKeyList.new(1)", raises(ArgumentError)],
    ["a clone is a copy", "a = rkl([1])\na.Name = \"A\"\nc = a.clone\nc.insert([9])\n[a.Size, c.Size, c.Name]", gives('[1, 2, "A"]')],
    ["Name gives the name set", "k = ResKeyList.new\nk.Name = \"L\"\nk.Name", gives('"L"')],
    ["to_s names the object", "ResKeyList.new.to_s", holds("v.match?(/\\AresKeyList: 0x\\h+\\z/)")],
    # Keys
    ["the page's getData", "rkl([1, \"NONE\", 2, \"Top\"], [3, 7, \"Z1\", \"NONE\"]).getData",
     gives('[[1, "NONE", 2, "Top"], [3, 7, "Z1", "NONE"]]')],
    ["by default the element is an Integer", "rkl([-999, 12], [-5, 1]).getData.map(&:first)", gives("[-999, -5]")],
    ["the words choose the form of each field",
     "k = rkl([5, \"F4to1\", \"Z0\", \"Bottom\"])\n[k.getData(\"int\", \"int\", \"int\", \"int\"), k.getData(\"string\").first[0]]",
     gives('[[[5, -201, -100, 101]], "elem 5"]')],
    ["more than four words raise", "rkl([1]).getData(*[\"int\"] * 5)", fails("expected between 0 and 4 arguments.")],
    ["Size gives the number of keys", "layered.Size", gives("6")],
    ["insert returns nil; a key is held once", "k = ResKeyList.new\n[k.insert([5]), k.insert([5]), k.Size]", gives("[nil, nil, 1]")],
    ["the page's insert", "rkl([1201, \"NONE\", \"Z1\"]).getData", gives('[[1201, "NONE", "Z1", "NONE"]]')],
    ["insert refuses another length", "ResKeyList.new.insert([1, 2, 3, 4, 5])",
     fails("Array argument must have between 1 and 4 elements")],
    ["insert of an unknown node name raises", "ResKeyList.new.insert([1, \"bogus\"])", fails("name not found")],
    ["each_key gives a negative element id by its name, unless int is asked",
     "k = rkl([-5, 1])\na = []\nk.each_key { |key| a << key[0] }\nk.each_key(\"int\") { |key| a << key[0] }\na", gives('["elem -5", -5]')],
    ["each_key takes four words at most", "rkl([1]).each_key(*[\"int\"] * 5) { }", fails("expected between 0 and 4 arguments.")],
    ["the keys are taken before the first yield",
     "k = layered\nseen = []\nk.each_key { |key| seen << key; k.removeLayers([1, 2, 3, \"Z0\"]) }\n[seen.size, k.Size]", gives("[6, 2]")],
    ["each_key without a block raises LocalJumpError", "rkl([1]).each_key", raises(LocalJumpError)],
    ["extractLayers lists the layers in id order", "layered.extractLayers", gives('["Z0", 1, 2, 3]')],
    ["extractSubLayers lists the sub-layer names; keys without sub-layer are not listed", "layered.extractSubLayers",
     gives('["Bottom", "Mid", "Top"]')],
    ["extractGroup takes the elements and nodes above 0",
     "g = rkl([-999, 4], [10, 0]).extractGroup\n[g.class, g.getEntitiesByType(\"Element\"), g.getEntitiesByType(\"Node\")]",
     gives("[Group, [10], [4]]")],
    ["renumberLayers returns nil", "k = layered\n[k.renumberLayers({ 1 => 5 }), k.extractLayers]", gives('[nil, ["Z0", 2, 3, 5]]')],
    ["renumberLayers needs a Hash of Integers", "layered.renumberLayers({ \"1\" => 2 })", fails("\"Mapping\" argument must be a Hash(int,int) object.")],
    ["removeLayers returns nil", "k = layered\n[k.removeLayers([1, \"Z0\"]), k.Size]", gives("[nil, 4]")],
    ["removeLayers compares exactly: All Plies stands for no other layer",
     "k = layered\nk.removeLayers(\"All Plies\")\nk.Size", gives("6")],
    ["removeSubLayers returns nil", "k = layered\n[k.removeSubLayers([\"Bottom\", \"Top\"]), k.extractSubLayers]", gives('[nil, ["Mid"]]')],
    # Operators
    ["the four operators, named as the receiver",
     "a = rkl([1], [2])\na.Name = \"A\"\nb = rkl([2], [3])\n[(a + b).Name, ids(a + b), ids(a - b), ids(a * b), ids(a / b), ids(a), ids(b)]",
     gives('["A", [1, 2, 3], [1], [2], [1, 3], [1, 2], [2, 3]]')],
    ["an operand that is no ResKeyList is refused", "rkl([1]) + Result.new", fails("\"Other\" argument must be a ResKeyList object.")],
  ].freeze

  def test_the_statements_of_the_page_hold
    assert_claims(ROWS, SETUP)
  end
end

require "docs_claims"

# docs/ruby/CoordSys.md, statement by statement.
class DocsClaimsCoordSysTest < Minitest::Test
  include DocsClaims
  extend DocsClaims::Outcomes

  SETUP = <<~RUBY
    DB = NastranDb.new
    DB.readBdf(ModelFixtures.write_small_deck(Dir.mktmpdir))
    def rounded(a)
      a.is_a?(Array) ? a.map { |x| rounded(x) } : a.round(4)
    end
    # The system of the page's first example.
    def example
      cs = CoordSys.new
      cs.Id = 100
      cs.initWith3Points("CORDR", DB, 0, [1.0, 0.0, 0.0], [1.0, 0.0, 1.0], [2.0, 1.0, 0.0])
      cs
    end
    def moved(dy)
      cs = CoordSys.new
      cs.initWith3Points("CORDR", DB, 0, [0.0, dy, 0.0], [0.0, dy, 1.0], [1.0, dy, 0.0])
      cs
    end
    OV = %i[initWithOV1V2 initWithOV2V3 initWithOV3V1 initWithOV2V1 initWithOV3V2 initWithOV1V3].freeze
  RUBY

  ROWS = [
    ["the page's first example", "rounded(example.changeCoordsA20([1.0, 0.0, 0.0]))", gives("[1.7071, 0.7071, 0.0]")],
    # Object
    ["a new system is the basic one, id 0",
     "cs = CoordSys.new\n[cs.Id, cs.changeCoordsA20([1.0, 2.0, 3.0]), cs.changeCoords02B([1.0, 2.0, 3.0])]",
     gives("[0, [1.0, 2.0, 3.0], [1.0, 2.0, 3.0]]")],
    ["CoordSys.new takes no argument", "CoordSys.new(1)", raises(ArgumentError)],
    ["initialize sets the receiver back to the basic system",
     "cs = example\ncs.send(:initialize)\n[cs.Id, cs.changeCoordsA20([1.0, 0.0, 0.0])]", gives("[0, [1.0, 0.0, 0.0]]")],
    ["a clone is a copy", "cs = example\nc = cs.clone\nc.Id = 9\n[cs.Id, c.Id, rounded(c.changeCoordsA20([1.0, 0.0, 0.0]))]",
     gives("[100, 9, [1.7071, 0.7071, 0.0]]")],
    ["Id= sets an Integer id", "cs = CoordSys.new\ncs.Id = 5\ncs.Id", gives("5")],
    ["Id= refuses what is no Integer", "CoordSys.new.Id = 5.0", fails("\"ID\" argument must be an Integer object.")],
    ["to_s names the object", "CoordSys.new.to_s", holds("v.match?(/\\ACoordSys: 0x\\h+\\z/)")],
    # Definition
    ["initWith3Points returns nil and keeps the id",
     "cs = CoordSys.new\ncs.Id = 7\n[cs.initWith3Points(\"CORDR\", DB, 0, [1.0, 0.0, 0.0], [1.0, 0.0, 1.0], [2.0, 1.0, 0.0]), cs.Id]",
     gives("[nil, 7]")],
    ["the points are given in the reference system",
     "cs = CoordSys.new\ncs.initWith3Points(\"CORDR\", DB, 5, [0.0, 0.0, 0.0], [0.0, 0.0, 1.0], [1.0, 0.0, 0.0])\ncs.changeCoordsA20([0.0, 0.0, 0.0])",
     gives("[10.0, 0.0, 0.0]")],
    ["the six origin-and-axes forms return nil and set the id to 0",
     "OV.map { |m| cs = CoordSys.new; cs.Id = 7; [cs.send(m, \"CORDR\", DB, 0, [0.0, 0.0, 0.0], [0.0, 1.0, 0.0], [-1.0, 0.0, 0.0]), cs.Id] }",
     gives("[[nil, 0]] * 6")],
    ["initWithOV1V2: the first axis along V1, the second on the side of V2",
     "cs = CoordSys.new\ncs.initWithOV1V2(\"CORDR\", DB, 0, [0.0, 0.0, 0.0], [0.0, 1.0, 0.0], [-1.0, 0.0, 0.0])\n" \
     "[rounded(cs.changeCoordsA20([1.0, 0.0, 0.0])), rounded(cs.changeCoordsA20([0.0, 1.0, 0.0]))]",
     gives("[[0.0, 1.0, 0.0], [-1.0, 0.0, 0.0]]")],
    ["the other forms: the first named axis along the first vector, the second on the side of the other",
     "OV.drop(1).map do |m|\n  cs = CoordSys.new\n  cs.send(m, \"CORDR\", DB, 0, [0.0, 0.0, 0.0], [0.0, 1.0, 0.0], [-1.0, 0.0, 0.0])\n" \
     "  i, j = m.to_s.scan(/V(\\d)/).flatten.map { |d| d.to_i - 1 }\n" \
     "  [i, j].map { |a| rounded(cs.changeCompsA20([0.0, 0.0, 0.0], [0.0, 0.0, 0.0].tap { |e| e[a] = 1.0 })) }\nend",
     gives("[[[0.0, 1.0, 0.0], [-1.0, 0.0, 0.0]]] * 5")],
    ["updateDefWrt0 returns nil", "cs = example\n[cs.updateDefWrt0(DB), rounded(cs.changeCoordsA20([1.0, 0.0, 0.0]))]",
     gives("[nil, [1.7071, 0.7071, 0.0]]")],
    ["cylindrical and spherical coordinates carry their angles in degrees",
     "c = CoordSys.new\nc.initWith3Points(\"CORDC\", DB, 0, [0.0, 0.0, 0.0], [0.0, 0.0, 1.0], [1.0, 0.0, 0.0])\n" \
     "s = CoordSys.new\ns.initWith3Points(\"CORDS\", DB, 0, [0.0, 0.0, 0.0], [0.0, 0.0, 1.0], [1.0, 0.0, 0.0])\n" \
     "[rounded(c.changeCoordsA20([1.0, 90.0, 0.0])), rounded(s.changeCoordsA20([1.0, 90.0, 90.0]))]",
     gives("[[0.0, 1.0, 0.0], [0.0, 1.0, 0.0]]")],
    # Conversions
    ["changeCoords02B gives the coordinates in the receiver", "rounded(moved(5.0).changeCoords02B([1.0, 5.0, 0.0]))", gives("[1.0, 0.0, 0.0]")],
    ["changeCoordsA2B gives the coordinates in CsB", "rounded(moved(0.0).changeCoordsA2B([0.0, 0.0, 0.0], moved(5.0)))",
     gives("[0.0, -5.0, 0.0]")],
    ["changeCoordsA2B refuses a CsB that is no CoordSys", "moved(0.0).changeCoordsA2B([0.0, 0.0, 0.0], 1)",
     fails("\"CsB\" argument must be a CoordSys object.")],
    ["changeCompsA20 gives a vector or a tensor, as given",
     "cs = example\n[rounded(cs.changeCompsA20([0.0, 0.0, 0.0], [1.0, 0.0, 0.0])), cs.changeCompsA20([0.0, 0.0, 0.0], [[1.0, 0.0, 0.0], [0.0, 1.0, 0.0], [0.0, 0.0, 1.0]]).size]",
     gives("[[0.7071, 0.7071, 0.0], 3]")],
    ["another kind of vmA raises", "example.changeCompsA20([0.0, 0.0, 0.0], [1, 2, 3])", fails("expected vector3 or matrix3 object")],
    ["changeComps02B re-expresses basic components in the receiver",
     "rounded(example.changeComps02B([0.0, 0.0, 0.0], [0.7071068, 0.7071068, 0.0]))", gives("[1.0, 0.0, 0.0]")],
    ["changeCompsA2B re-expresses the receiver's components in CsB",
     "rounded(example.changeCompsA2B([0.0, 0.0, 0.0], [1.0, 0.0, 0.0], moved(5.0)))", gives("[0.7071, 0.7071, 0.0]")],
  ].freeze

  def test_the_statements_of_the_page_hold
    assert_claims(ROWS, SETUP)
  end
end

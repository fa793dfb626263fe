require "docs_claims"

# docs/ruby/CoordSys.md, statement by statement.
class DocsClaimsCoordSysTest < Minitest::Test
  include DocsClaims

  def self.rounded(a)
    a.is_a?(Array) ? a.map { |x| rounded(x) } : a.round(4)
  end

  # The system of the page's first example, on the small plate of m.
  def self.example(m)
    cs = CoordSys.new
    cs.Id = 100
    cs.initWith3Points("CORDR", m.nastran, 0, [1.0, 0.0, 0.0], [1.0, 0.0, 1.0], [2.0, 1.0, 0.0])
    cs
  end

  def self.moved(m, dy)
    cs = CoordSys.new
    cs.initWith3Points("CORDR", m.nastran, 0, [0.0, dy, 0.0], [0.0, dy, 1.0], [1.0, dy, 0.0])
    cs
  end

  OV = %i[initWithOV1V2 initWithOV2V3 initWithOV3V1 initWithOV2V1 initWithOV3V2 initWithOV1V3].freeze

  ROWS = [
    ["the page's first example",
     ->(m) { rounded(example(m).changeCoordsA20([1.0, 0.0, 0.0])) }, returns([1.7071, 0.7071, 0.0])],
    # Object
    ["a new system is the basic one, id 0",
     ->(_) { cs = CoordSys.new; [cs.Id, cs.changeCoordsA20([1.0, 2.0, 3.0]), cs.changeCoords02B([1.0, 2.0, 3.0])] },
     returns([0, [1.0, 2.0, 3.0], [1.0, 2.0, 3.0]])],
    ["CoordSys.new takes no argument", ->(_) { CoordSys.new(1) }, raises(ArgumentError)],
    ["initialize sets the receiver back to the basic system",
     ->(m) { cs = example(m); cs.send(:initialize); [cs.Id, cs.changeCoordsA20([1.0, 0.0, 0.0])] },
     returns([0, [1.0, 0.0, 0.0]])],
    ["a clone is a copy",
     lambda do |m|
       cs = example(m)
       c = cs.clone
       c.Id = 9
       [cs.Id, c.Id, rounded(c.changeCoordsA20([1.0, 0.0, 0.0]))]
     end, returns([100, 9, [1.7071, 0.7071, 0.0]])],
    ["Id= sets an Integer id", ->(_) { cs = CoordSys.new; cs.Id = 5; cs.Id }, returns(5)],
    ["Id= refuses what is no Integer",
     ->(_) { CoordSys.new.Id = 5.0 }, raises('"ID" argument must be an Integer object.')],
    ["to_s names the object", ->(_) { CoordSys.new.to_s }, gives { |v| v.match?(/\ACoordSys: 0x\h+\z/) }],
    # Definition
    ["initWith3Points returns nil and keeps the id",
     lambda do |m|
       cs = CoordSys.new
       cs.Id = 7
       [cs.initWith3Points("CORDR", m.nastran, 0, [1.0, 0.0, 0.0], [1.0, 0.0, 1.0], [2.0, 1.0, 0.0]), cs.Id]
     end, returns([nil, 7])],
    ["the points are given in the reference system",
     lambda do |m|
       cs = CoordSys.new
       cs.initWith3Points("CORDR", m.nastran, 5, [0.0, 0.0, 0.0], [0.0, 0.0, 1.0], [1.0, 0.0, 0.0])
       cs.changeCoordsA20([0.0, 0.0, 0.0])
     end, returns([10.0, 0.0, 0.0])],
    ["the six origin-and-axes forms return nil and set the id to 0",
     lambda do |m|
       OV.map do |form|
         cs = CoordSys.new
         cs.Id = 7
         [cs.send(form, "CORDR", m.nastran, 0, [0.0, 0.0, 0.0], [0.0, 1.0, 0.0], [-1.0, 0.0, 0.0]), cs.Id]
       end
     end,
     returns([[nil, 0]] * 6)],
    ["initWithOV1V2: the first axis along V1, the second on the side of V2",
     lambda do |m|
       cs = CoordSys.new
       cs.initWithOV1V2("CORDR", m.nastran, 0, [0.0, 0.0, 0.0], [0.0, 1.0, 0.0], [-1.0, 0.0, 0.0])
       [rounded(cs.changeCoordsA20([1.0, 0.0, 0.0])), rounded(cs.changeCoordsA20([0.0, 1.0, 0.0]))]
     end, returns([[0.0, 1.0, 0.0], [-1.0, 0.0, 0.0]])],
    ["the other forms: the first named axis along the first vector, the second on the side of the other",
     lambda do |m|
       OV.drop(1).map do |form|
         cs = CoordSys.new
         cs.send(form, "CORDR", m.nastran, 0, [0.0, 0.0, 0.0], [0.0, 1.0, 0.0], [-1.0, 0.0, 0.0])
         i, j = form.to_s.scan(/V(\d)/).flatten.map { |d| d.to_i - 1 }
         [i, j].map { |a| rounded(cs.changeCompsA20([0.0, 0.0, 0.0], [0.0, 0.0, 0.0].tap { |e| e[a] = 1.0 })) }
       end
     end, returns([[[0.0, 1.0, 0.0], [-1.0, 0.0, 0.0]]] * 5)],
    ["a vector parallel to the other is named after the refusal of the resolution",
     ->(m) { CoordSys.new.initWithOV2V1("CORDR", m.nastran, 0, [0.0, 0.0, 0.0], [0.0, 1.0, 0.0], [0.0, 2.0, 0.0]) },
     raises("invalid vector v2.", "V1 is parallel to V2.")],
    ["a zero vector is named after the refusal of the resolution",
     ->(m) { CoordSys.new.initWithOV2V1("CORDR", m.nastran, 0, [0.0, 0.0, 0.0], [0.0, 0.0, 0.0], [1.0, 0.0, 0.0]) },
     raises("invalid vector v2.", "V2 is a zero vector.")],
    ["updateDefWrt0 returns nil",
     ->(m) { cs = example(m); [cs.updateDefWrt0(m.nastran), rounded(cs.changeCoordsA20([1.0, 0.0, 0.0]))] },
     returns([nil, [1.7071, 0.7071, 0.0]])],
    ["updateDefWrt0 through a database that lacks the reference raises, the system converting as before",
     lambda do |m|
       cs = CoordSys.new
       cs.initWith3Points("CORDR", m.nastran, 5, [0.0, 0.0, 0.0], [0.0, 0.0, 1.0], [1.0, 0.0, 0.0])
       begin
         cs.updateDefWrt0(NastranDb.new)
       rescue Exception
         raise "the system changed" unless cs.changeCoordsA20([1.0, 2.0, 3.0]) == [11.0, 2.0, 3.0]
         raise
       end
     end, raises("coordSys not found !")],
    ["a frame of a Samcef model resolved through a Nastran database raises, the frame converting as before",
     lambda do |m|
       cs = m.samcef.getCoordSysCopy(3)
       before = cs.changeCoordsA20([1.0, 2.0, 3.0])
       begin
         cs.updateDefWrt0(m.nastran)
       rescue Exception
         raise "the frame changed" unless cs.changeCoordsA20([1.0, 2.0, 3.0]) == before
         raise
       end
     end, raises("invalid DataBase type")],
    ["cylindrical and spherical coordinates carry their angles in degrees",
     lambda do |m|
       c = CoordSys.new
       c.initWith3Points("CORDC", m.nastran, 0, [0.0, 0.0, 0.0], [0.0, 0.0, 1.0], [1.0, 0.0, 0.0])
       s = CoordSys.new
       s.initWith3Points("CORDS", m.nastran, 0, [0.0, 0.0, 0.0], [0.0, 0.0, 1.0], [1.0, 0.0, 0.0])
       [rounded(c.changeCoordsA20([1.0, 90.0, 0.0])), rounded(s.changeCoordsA20([1.0, 90.0, 90.0]))]
     end, returns([[0.0, 1.0, 0.0], [0.0, 1.0, 0.0]])],
    # Conversions
    ["changeCoords02B gives the coordinates in the receiver",
     ->(m) { rounded(moved(m, 5.0).changeCoords02B([1.0, 5.0, 0.0])) }, returns([1.0, 0.0, 0.0])],
    ["changeCoords02B takes the distance to the axis from the two components across it",
     lambda do |m|
       %w[CORDC CORDS].map do |kind|
         cs = CoordSys.new
         cs.initWith3Points(kind, m.nastran, 0, [0.0, 0.0, 0.0], [0.0, 0.0, 1.0], [1.0, 0.0, 0.0])
         cs.changeCoords02B([1.3, 0.7, 2999.3]).map { |x| x.round(5) }
       end
     end, returns([[1.47648, 28.30076, 2999.30005], [2999.30029, 0.02821, 28.30076]])],
    ["changeCoordsA2B gives the coordinates in CsB",
     ->(m) { rounded(moved(m, 0.0).changeCoordsA2B([0.0, 0.0, 0.0], moved(m, 5.0))) }, returns([0.0, -5.0, 0.0])],
    ["changeCoordsA2B refuses a CsB that is no CoordSys",
     ->(m) { moved(m, 0.0).changeCoordsA2B([0.0, 0.0, 0.0], 1) }, raises('"CsB" argument must be a CoordSys object.')],
    ["changeCompsA20 gives a vector or a tensor, as given",
     lambda do |m|
       cs = example(m)
       [rounded(cs.changeCompsA20([0.0, 0.0, 0.0], [1.0, 0.0, 0.0])),
        cs.changeCompsA20([0.0, 0.0, 0.0], [[1.0, 0.0, 0.0], [0.0, 1.0, 0.0], [0.0, 0.0, 1.0]]).size]
     end, returns([[0.7071, 0.7071, 0.0], 3])],
    ["another kind of vmA raises",
     ->(m) { example(m).changeCompsA20([0.0, 0.0, 0.0], [1, 2, 3]) }, raises("expected vector3 or matrix3 object")],
    ["changeComps02B re-expresses basic components in the receiver",
     ->(m) { rounded(example(m).changeComps02B([0.0, 0.0, 0.0], [0.7071068, 0.7071068, 0.0])) },
     returns([1.0, 0.0, 0.0])],
    ["changeCompsA2B re-expresses the receiver's components in CsB",
     ->(m) { rounded(example(m).changeCompsA2B([0.0, 0.0, 0.0], [1.0, 0.0, 0.0], moved(m, 5.0))) },
     returns([0.7071, 0.7071, 0.0])]
  ].freeze

  def test_the_statements_of_the_page_hold
    assert_claims(ROWS)
  end
end

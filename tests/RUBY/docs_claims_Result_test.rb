require "docs_claims"
require "matrix"

# docs/ruby/Result.md, statement by statement.
class DocsClaimsResultTest < Minitest::Test
  include DocsClaims
  include ModelFixtures

  # A result of the tensor order and format given, with an entry per row
  # [key, values].
  def self.res(order, format, *rows)
    r = Result.new
    r.TensorOrder = order
    r.Format = format
    rows.each { |key, values| r.insert(key, values) }
    r
  end

  def self.scalars(*values)
    res(0, 1, *values.each_with_index.map { |v, i| [[i + 1], [0, v]] })
  end

  def self.values_of(r)
    r.getData.map { |row| row[5..] }
  end

  def self.keys_of(r)
    r.getData("int", "int", "int", "int").map { |row| row[0, 4] }
  end

  # The page's example of Entries.
  def self.thickness
    r = Result.new
    r.Name = "Thickness"; r.TensorOrder = 0; r.Format = 1
    r.insert([12], [0, 2.5])
    r.insert([12, 101, "Z1", "Top"], ["elemCS", 3.0])
    r
  end

  def self.layered
    res(0, 1, [[1, 1, 1], [0, 1.0]], [[1, 1, 2], [0, 2.0]], [[1, 1, "Z0", "Top"], [0, 3.0]],
        [[1, 1, 3, "Bottom"], [0, 4.0]], [[2], [0, 6.0]])
  end

  def self.complex
    z = Result.new
    z.assembleComplex(2, scalars(3.0, -1.0), scalars(4.0, 0.0))
    z
  end

  # A tensor without a zero term, XX YY ZZ XY YZ ZX, and its matrix.
  TENSOR = [120.0, -40.0, 30.0, 25.0, -15.0, 10.0].freeze

  def self.tensor_matrix(xx, yy, zz, xy, yz, zx)
    Matrix[[xx, xy, zx], [xy, yy, yz], [zx, yz, zz]]
  end

  # The value of one method of deriveTensorToOneScal on the tensor t.
  def self.of_tensor(method, t = TENSOR)
    values_of(res(2, 1, [[1], [0] + t]).deriveTensorToOneScal(method)).first.first
  end

  # The principal values of a tensor and of its in-plane part, computed here.
  def self.principals(t)
    tensor_matrix(*t).eigen.eigenvalues.sort
  end

  def self.in_plane(t)
    xx, yy, _, xy = t
    r = Math.sqrt(((xx - yy) / 2)**2 + xy**2)
    [(xx + yy) / 2 - r, (xx + yy) / 2 + r]
  end

  def self.agree?(values, hand, scale)
    values.size == hand.size && values.zip(hand).all? { |x, y| (x - y).abs <= 2e-6 * scale }
  end

  VECTOR = [[[10], [0, 1.0, 0.0, 0.0]], [["NONE", 1], [5, 1.0, 0.0, 0.0]]].freeze

  # Shell stresses of the three elements of the small model, in their axes.
  def self.shell_stress
    res(2, 1, *[10, 11, 12].each_with_index.map { |e, i| [[e], ["elemCS", 10.0 * (i + 1), 5.0, 0.0, 1.0, 0.0, 0.0]] })
  end

  # A model of a cylindrical system 1 about basic Z, the CQUAD4 7 centred at
  # (-1.5, 0, 0), the grid point 1 and the scalar point 101 of a CELAS2.
  SEAM_DECK = <<~BDF
    BEGIN BULK
    CORD2C  1               0.      0.      0.      0.      0.      1.
            1.      0.      0.
    GRID    1               -2.     -0.5    0.
    GRID    2               -1.     -0.5    0.
    GRID    3               -1.     0.5     0.
    GRID    4               -2.     0.5     0.
    CQUAD4  7       1       1       2       3       4
    PSHELL  1       2       1.5
    MAT1    2       70000.0         0.33
    SPOINT  101
    CELAS2  8       10.     1       1       101     0
    ENDDATA
  BDF

  def self.seam(m)
    Pelomarix::NastranDb.new.tap { |db| db.readBdf(m.write("seam.bdf", SEAM_DECK)) }
  end

  # A bar of coincident ends (10), a CQUAD4 crossed over itself (11), a
  # CQUAD4 on the grid point 99, which the model lacks (12), a bar oriented
  # along its axis (13), a triangle on one line (14), a flat CHEXA (15).
  BAD_DECK = <<~BDF
    BEGIN BULK
    GRID    1               0.      0.      0.
    GRID    2               0.      0.      0.
    GRID    3               1.      0.      0.
    GRID    4               0.      1.      0.
    GRID    5               1.      1.      0.
    GRID    6               2.      0.      0.
    CBAR    10      1       1       2       0.      1.      0.
    CQUAD4  11      2       1       3       4       5
    CQUAD4  12      2       1       3       5       99
    CBAR    13      1       1       3       1.      0.      0.
    CTRIA3  14      2       1       3       6
    CHEXA   15      3       1       3       5       4       1       3
            5       4
    ENDDATA
  BDF

  def self.bad(m)
    Pelomarix::NastranDb.new.tap { |db| db.readBdf(m.write("bad.bdf", BAD_DECK)) }
  end

  # Whether the turn of the vector of a key to a system is refused; the
  # values as they were when it is, the system they were turned to else.
  def self.turned(db, key, to, from = 0)
    r = res(1, 1, [key, [from, 1.0, 0.0, 0.0]])
    r.modifyRefCoordSys(db, to)
    r.getData.first[4]
  rescue Exception
    [:refused, r.getData.first[4..]]
  end

  # A cylinder about basic Z, as an object, and a rectangular one.
  def self.object_of(db, kind)
    CoordSys.new.tap { |cs| cs.initWith3Points(kind, db, 0, [0.0, 0.0, 0.0], [0.0, 0.0, 1.0], [1.0, 0.0, 0.0]) }
  end

  # The forces of the three bars of frame_three_bars, read from its XDB file.
  def self.bar_forces(m)
    m.bar1.readXdb(m.bar1_xdb)
    m.bar1.getResultCopy(BAR1_LC, "Statics", "Beam Forces")
  end

  ROWS = [
    # Entries
    ["entries in key order: nodal ones first, a centre before its nodes, Z2 before Z1 before Z0 before the plies",
     lambda do |_|
       r = res(0, 1, [[1, 1, 1], [0, 1.0]], [[1, 1, "Z1"], [0, 1.0]], [[1, 1, "Z0"], [0, 1.0]],
               [[1, 1, "Z2"], [0, 1.0]], [[1, 1, "UNDEF"], [0, 1.0]], [[1, 1, "Point A"], [0, 1.0]],
               [[1, 1, "Point F"], [0, 1.0]], [[1, 1, "NONE"], [0, 1.0]], [[1], [0, 1.0]], [["NONE", 3], [0, 1.0]])
       r.getData.map { |d| d[0, 3] }
     end,
     returns([["NONE", 3, "NONE"], [1, "NONE", "NONE"], [1, 1, "NONE"], [1, 1, "UNDEF"], [1, 1, "Point F"],
              [1, 1, "Point A"], [1, 1, "Z2"], [1, 1, "Z1"], [1, 1, "Z0"], [1, 1, 1]])],
    ["entries in key order: the sub-layers NONE, All Sub-Layers, Bottom, Mid, Top",
     lambda do |_|
       r = res(0, 1, *["Top", "Mid", "Bottom", "All Sub-Layers", "NONE"].map { |sl| [[1, "NONE", "NONE", sl], [0, 1.0]] })
       r.getData.map { |d| d[3] }
     end, returns(["NONE", "All Sub-Layers", "Bottom", "Mid", "Top"])],
    ["values are held in single precision: 0.3 comes back as 0.30000001192092896, 1e39 as Infinity",
     ->(_) { values_of(scalars(0.3, 1e39)).flatten }, returns([0.30000001192092896, Float::INFINITY])],
    ["the node names of a key",
     lambda do |_|
       names = %w[NONE CbeamSt1 CbeamSt9 F4to1 F2to1 F1to2 F3to2 F2to3 F4to3 F3to4 F1to4 kickOn1 kickOn4 shear12 shear23 shear34 shear41]
       names.map { |n| res(0, 1, [[1, n], [0, 1.0]]).getData.first[1] } == names
     end, returns(true)],
    ["the layer names of a key",
     lambda do |_|
       names = ["NONE", "UNDEF", "Z0", "Z1", "Z2", "Point A", "Point F", "Beam Points", "Shell Layers", "All Plies", "All Layers"]
       names.map { |n| res(0, 1, [[1, 1, n], [0, 1.0]]).getData.first[2] } == names
     end, returns(true)],
    ['"layer N" is the layer N', ->(_) { res(0, 1, [[1, 1, "layer 5"], [0, 1.0]]).getData.first[2] }, returns(5)],
    ["a layer name is matched exactly: another text is refused, naming it",
     ->(_) { res(0, 1, [[1, 1, "Z0 "], [0, 1.0]]) }, raises('"Z0 " is no layer name.')],
    ["nil is no layer", ->(_) { res(0, 1, [[1, 1, nil], [0, 1.0]]).getData.first[2] }, returns("NONE")],
    ["the empty text names no layer",
     ->(_) { res(0, 1, [[1, 1, ""], [0, 1.0]]) }, raises('"" is no layer name.')],
    ["the system names of the values",
     lambda do |_|
       %w[NONE userCS projCS elemCS nodeCS matCS plyCS elemIJK lamCS].map do |n|
         res(0, 1, [[1], [n, 1.0]]).getData("int", "int", "int", "int", "int").first[4]
       end
     end,
     returns([-9999, -2000, -1000, -1, -2, -3, -4, -5, -6])],
    ["nil and NONE are no element",
     ->(_) { [nil, "NONE"].map { |e| res(0, 1, [[e, 3], [0, 1.0]]).getData.first[0] } }, returns(["NONE", "NONE"])],
    ["by default a negative id is given by its name",
     ->(_) { r = res(0, 1, [[-5, 3], [0, 1.0]]); [r.getData.first[0], r.getData("int").first[0]] },
     returns(["elem -5", -5])],
    ["a sub-layer id without a name is an Integer by default, refused by \"string\"",
     lambda do |_|
       r = res(0, 1, [[1, 1, 1, "Top"], [0, 1.0]])
       r.renumberSubLayers({ r.getData("int", "int", "int", "int").first[3] => 44 })
       [r.getData.first[0, 4], begin; r.getData("int", "int", "int", "string"); "given"; rescue Exception; "refused"; end]
     end,
     returns([[1, 1, 1, 44], "refused"])],
    ["the example's getData",
     ->(_) { thickness.getData },
     returns([[12, "NONE", "NONE", "NONE", 0, 2.5], [12, 101, "Z1", "Top", "elemCS", 3.0]])],
    ['"string" gives each field by its name',
     ->(_) { thickness.getData("string", "string", "string", "string", "string").last[0, 5] },
     returns(["elem 12", "node 101", "Z1", "Top", "elemCS"])],
    # Object and identity
    ["a new Result: empty name, order and format -1, identifiers 0",
     lambda do |_|
       r = Result.new
       [r.Name, r.TensorOrder, r.Format, r.getIntId(0), r.getIntId(1), r.getRealId(0), r.getRealId(1), r.Size]
     end, returns(["", -1, -1, 0, 0, 0.0, 0.0, 0])],
    ["Result.new takes no argument", ->(_) { Result.new(1) }, raises(ArgumentError)],
    ["a clone is a copy of name, orders, identifiers and entries",
     lambda do |_|
       r = thickness
       r.setIntId(0, 4)
       c = r.clone
       r.clearData
       [c.Name, c.TensorOrder, c.getIntId(0), c.Size]
     end, returns(["Thickness", 0, 4, 2])],
    ["Name= refuses a name that holds a zero byte, the name as it was",
     lambda do |_|
       r = thickness
       begin
         r.Name = "Thick\0ness"
       rescue Exception
         r.Name
       end
     end, returns("Thickness", prints: ["result name holds a zero byte"])],
    ["Format= stores any Integer as given, converting nothing",
     ->(_) { r = thickness; r.Format = 7; [r.Format, values_of(r)] }, returns([7, [[2.5], [3.0]]])],
    ["setIntId returns nil", ->(_) { r = Result.new; [r.setIntId(1, 5), r.getIntId(1)] }, returns([nil, 5])],
    ["setIntId with another index raises", ->(_) { Result.new.setIntId(2, 5) }, raises("invlid index")],
    ["getIntId with another index raises", ->(_) { Result.new.getIntId(2) }, raises("invlid index")],
    ["setRealId returns nil", ->(_) { r = Result.new; [r.setRealId(0, 0.5), r.getRealId(0)] }, returns([nil, 0.5])],
    ["Size gives the number of entries", ->(_) { thickness.Size }, returns(2)],
    ["getData takes five words at most",
     ->(_) { thickness.getData(*["int"] * 6) }, raises("expected between 0 and 5 arguments.")],
    ["clearData keeps name, orders and identifiers and returns nil",
     ->(_) { r = thickness; r.setIntId(0, 3); [r.clearData, r.Size, r.Name, r.TensorOrder, r.Format, r.getIntId(0)] },
     returns([nil, 0, "Thickness", 0, 1, 3])],
    ["insert replaces the values of the same key and returns nil",
     ->(_) { r = scalars(1.0); [r.insert([1], [0, 2.0]), values_of(r)] }, returns([nil, [[2.0]]])],
    ["insert refuses a key of another length",
     ->(_) { Result.new.insert([1, 2, 3, 4, 5], [0, 1.0]) }, raises("Key argument must have between 1 and 4 elements")],
    ["insert refuses values that are no Array",
     ->(_) { Result.new.insert([1], 1.0) }, raises("Problems detected in cResult_insert")],
    ["insert names the bad component",
     ->(_) { Result.new.insert([1], [0, 1.0, "x"]) }, raises('"Component 1" argument must be a Real object.')],
    ["insert of an unknown name of coordinate system raises, naming it",
     ->(_) { Result.new.insert([1], ["5", 1.0]) }, raises("invalid string ID", '"5" is no coordinate system name.')],
    ["insert of a text that names no node raises, naming it, and stores nothing",
     lambda do |_|
       r = thickness
       [[1, "node 5", "Z1"], [1, nil]].map do |key|
         r.insert(key, [0, 1.0])
       rescue Exception
         r.Size
       end
     end, returns([2, 2], prints: ['"node 5" is no node name.', '"" is no node name.'])],
    ["insert of a text that names no layer raises, naming it, and stores nothing",
     lambda do |_|
       r = thickness
       begin
         r.insert([1, 1, "z0"], [0, 1.0])
       rescue Exception
         r.Size
       end
     end, returns(2, prints: ['"z0" is no layer name.'])],
    ["insert of an unknown sub-layer name raises, naming it",
     ->(_) { Result.new.insert([1, 1, "Z0", "top"], [0, 1.0]) },
     raises("invalid subLayer name", '"top" is no sub-layer name.')],
    ["insert does not check the number of values: the fault shows in a later operation",
     lambda do |_|
       t = res(2, 1, [[1], [0, 1.0, 2.0]])
       s = res(0, 1, [[1], [0]])
       [t.Size, s.Size, (begin; t.deriveTensorToOneScal("VonMises"); :returned; rescue Exception; :refused; end)]
     end, returns([1, 1, :refused], prints: "number of components must be 6!")],
    ["a scalar entry without value fails the arithmetic",
     ->(_) { res(0, 1, [[1], [0]]) * 2.0 }, raises("scalar entry without value.")],
    ["insertRklVals inserts at every key of a ResKeyList or a Result",
     lambda do |_|
       k = ResKeyList.new
       k.insert([1])
       k.insert([2])
       r = Result.new
       [r.insertRklVals(k, [0, 9.0]), r.Size, Result.new.tap { |x| x.insertRklVals(thickness, [0, 1.0]) }.Size]
     end, returns([nil, 2, 2])],
    ["setToCombili sums key by key and keeps the name",
     lambda do |_|
       r = Result.new
       r.Name = "X"
       [r.setToCombili([1.5, 1.5], [scalars(1.0, 2.0), scalars(10.0)]), r.Name, values_of(r)]
     end, returns([nil, "X", [[16.5], [3.0]]])],
    ["the receiver may be one of the results",
     ->(_) { r = scalars(1.0, 2.0); r.setToCombili([2.0, 1.0], [r, scalars(10.0)]); values_of(r) },
     returns([[12.0], [4.0]])],
    ["Complex factors make the outcome complex",
     lambda do |_|
       r = Result.new
       r.setToCombili([Complex(1.0, 1.0)], [scalars(2.0)])
       [r.Format, values_of(r).first.map { |f| f.round(4) }]
     end, returns([2, [2.0, 2.0]])],
    ["Integer factors are refused",
     ->(_) { Result.new.setToCombili([1, 2], [scalars(1.0), scalars(2.0)]) }, raises("invalid Factors argument type.")],
    ["as many results as factors",
     ->(_) { Result.new.setToCombili([1.0, 2.0], [scalars(1.0)]) }, raises("factors and results sizes must match.")],
    ["each yields [Key, Values] and returns nil",
     ->(_) { seen = []; [thickness.each { |k, v| seen << [k, v] }, seen.last] },
     returns([nil, [[12, 101, "Z1", "Top"], ["elemCS", 3.0]]])],
    ["each takes five words at most",
     ->(_) { thickness.each(*["int"] * 6) { } }, raises("expected between 0 and 5 arguments.")],
    ["each visits the entries held when it starts",
     lambda do |_|
       r = scalars(1.0, 2.0, 3.0)
       seen = []
       r.each { |k, _| seen << k[0]; r.clearData }
       r2 = scalars(1.0)
       added = []
       r2.each { |k, _| added << k[0]; r2.insert([9], [0, 1.0]) }
       [seen, added]
     end, returns([[1], [1]])],
    ["each_key yields the keys",
     ->(_) { seen = []; thickness.each_key("int", "int", "int", "int") { |k| seen << k }; seen },
     returns([[12, -999, -999, 0], [12, 101, -101, 103]])],
    ["each_values yields the values",
     ->(_) { seen = []; thickness.each_values("int") { |v| seen << v }; seen }, returns([[0, 2.5], [-1, 3.0]])],
    ["each without a block raises LocalJumpError", ->(_) { thickness.each }, raises(LocalJumpError)],
    ["fromBlob rebuilds the result that toBlob gave and returns nil",
     ->(_) { r = Result.new; [r.fromBlob(thickness.toBlob), r.getData == thickness.getData, r.Name] },
     returns([nil, true, "Thickness"])],
    ["fromBlob of a String that holds no Result raises",
     ->(_) { thickness.fromBlob("garbage") }, raises("BLOB cannot correspond to Pelomarix object")],
    ["fromBlob of a block that holds two entries of one key raises, the receiver as it was",
     lambda do |_|
       # The block of one entry, told it holds two: every field of the key is
       # written once, so the second entry is its values alone.
       one = scalars(1.0).toBlob
       name = one[92, 4].unpack1("l")
       two = one.dup
       two[96 + name, 4] = [2].pack("l")
       two << [5.0].pack("f")
       r = thickness
       begin
         r.fromBlob(two)
       rescue Exception
         r.getData == thickness.getData
       end
     end, returns(true, prints: ["BLOB holds two entries of one key"])],
    ["a refused fromBlob leaves the receiver as it was",
     lambda do |_|
       r = thickness
       begin
         r.fromBlob("garbage")
       rescue Exception
       end
       r.getData == thickness.getData
     end, returns(true)],
    ["to_s names the object", ->(_) { Result.new.to_s }, gives { |v| v.match?(/\AResult: 0x\h+\z/) }],
    # Extraction
    ["an extraction keeps the orders and format and has an empty name",
     ->(_) { r = thickness; x = r.extractResultOnRkl(r.extractRkl); [x.Name, x.TensorOrder, x.Format, x.Size] },
     returns(["", 0, 1, 2])],
    ["the six methods of extractResultOnEntities",
     lambda do |_|
       r = res(0, 1, [[1], [0, 1.0]], [[1, 10], [0, 5.0]], [[2, 11, 1], [0, 2.0]], [["NONE", 10], [0, 7.0]])
       g = Group.new
       g.setEntities("Element 1:2 Node 10")
       %w[Elements ElemCenters ElemCorners Nodes NodesOnly ElemNodes].map { |m| r.extractResultOnEntities(m, g).Size }
     end, returns([3, 1, 2, 2, 1, 1])],
    ["an empty layer list is no restriction; All Plies stands for its layers",
     lambda do |_|
       g = Group.new
       g.setEntities("Element 1:2")
       [layered.extractResultOnEntities("Elements", g, []).Size, layered.extractResultOnEntities("Elements", g, "All Plies").Size]
     end, returns([5, 3])],
    ["extractResultOnEntities with another method raises",
     ->(_) { layered.extractResultOnEntities("Elems", Group.new) }, raises("invalid method.")],
    ["extractResultOnEntities with another count",
     ->(_) { layered.extractResultOnEntities("Nodes") }, raises("expected between 2 and 4 arguments.")],
    ["extractResultOnResultKeys reads the keys only",
     ->(_) { scalars(1.0, 2.0).extractResultOnResultKeys(scalars(9.0)).getData.map { |d| d[5] } }, returns([1.0])],
    ["the four range methods, strictly",
     lambda do |_|
       r = scalars(1.0, 2.0, 5.0, 7.0)
       [r.extractResultOnRange("below", 2.0, 0.0).Size, r.extractResultOnRange("above", 0.0, 5.0).Size,
        r.extractResultOnRange("between", 1.0, 5.0).Size, r.extractResultOnRange("outside", 2.0, 5.0).Size]
     end, returns([1, 1, 1, 2])],
    ["another range method raises",
     ->(_) { scalars(1.0).extractResultOnRange("over", 1.0, 5.0) }, raises("invalid method")],
    ["a range of a result that is not real and scalar raises",
     ->(_) { res(1, 1, [[1], [0, 1.0, 2.0, 3.0]]).extractResultOnRange("below", 1.0, 5.0) },
     raises("real scalar results only are accepted")],
    ["extractResultForNbrVals: the largest and smallest, every entry when more are asked",
     lambda do |_|
       r = scalars(1.0, 7.0, 5.0)
       [values_of(r.extractResultForNbrVals("largest", 2)), values_of(r.extractResultForNbrVals("smallest", 1)),
        r.extractResultForNbrVals("largest", 10).Size]
     end, returns([[[7.0], [5.0]], [[1.0]], 3])],
    ["NbrVals 0 fails", ->(_) { scalars(1.0).extractResultForNbrVals("largest", 0) }, raises("nbrVals must be >= 1")],
    ["another NbrVals method raises with its own message",
     ->(_) { scalars(1.0).extractResultForNbrVals("Largest", 1) },
     raises('Invalid value for "Method" argument.', message: "Problems detected in cResult_extractResultForNbrVals")],
    ["extractResultMin and Max; the first in key order on a tie",
     ->(_) { r = scalars(2.0, 1.0, 2.0); [r.extractResultMin.getData.first[0], r.extractResultMax.getData.first[0]] },
     returns([2, 1])],
    ["extractResultMax of an empty result fails",
     ->(_) { res(0, 1).extractResultMax }, raises("at least one value must be present in result")],
    ["the Rkl extractions give ResKeyLists",
     lambda do |_|
       r = scalars(1.0, 7.0)
       [r.extractRklOnRange("above", 0.0, 4.0), r.extractRklForNbrVals("largest", 1), r.extractRklMin, r.extractRklMax,
        r.extractRkl].map { |k| [k.class, k.Size] }
     end, returns([[ResKeyList, 1], [ResKeyList, 1], [ResKeyList, 1], [ResKeyList, 1], [ResKeyList, 2]])],
    ["another Rkl NbrVals method raises with its own message",
     ->(_) { scalars(1.0).extractRklForNbrVals("Largest", 1) },
     raises('Invalid value for "Method" argument.', message: "Problems detected in cResult_extractRklForNbrVals")],
    ["extractGroup takes the elements and nodes above 0",
     lambda do |_|
       g = res(0, 1, [[1, 10], [0, 1.0]], [["NONE", 11], [0, 1.0]], [[3], [0, 1.0]]).extractGroup
       [g.getEntitiesByType("Element"), g.getEntitiesByType("Node")]
     end, returns([[1, 3], [10, 11]])],
    ["the Group extractions of a selection",
     lambda do |_|
       r = res(0, 1, [[1, 10], [0, 1.0]], [["NONE", 11], [0, 9.0]])
       [r.extractGroupOnRange("above", 0.0, 4.0).getEntitiesByType("Node"), r.extractGroupForNbrVals("smallest", 1).getEntitiesByType("Element")]
     end, returns([[11], [1]])],
    # Layers and sub-layers
    ["renumberLayers: a Mapping onto a key held by an entry left alone is refused",
     ->(_) { layered.renumberLayers({ 1 => 2 }) }, raises("two entries would have one key")],
    ["renumberLayers: a Mapping that brings two renumbered entries onto one key is refused",
     ->(_) { layered.renumberLayers({ 1 => 5, 2 => 5 }) }, raises("two entries would have one key")],
    ["renumberLayers: a refused Mapping leaves the Result as it was",
     lambda do |_|
       r = layered
       begin; r.renumberLayers({ 1 => 2 }); rescue Exception; end
       r.getData == layered.getData
     end, returns(true)],
    ["renumberLayers returns nil; removing the entries to drop first lets it go on",
     ->(_) { r = layered; r.removeLayers(2); [r.renumberLayers({ 1 => 2 }), r.getData.select { |d| d[2] == 2 }.map { |d| d[5] }] },
     returns([nil, [1.0]])],
    ["renumberLayers exchanges two ids",
     lambda do |_|
       r = layered
       r.renumberLayers({ 1 => 2, 2 => 1 })
       r.getData.select { |d| [1, 2].include?(d[2]) }.map { |d| [d[2], d[5]] }
     end, returns([[1, 2.0], [2, 1.0]])],
    ["renumberLayers needs a Hash of Integers",
     ->(_) { layered.renumberLayers({ "1" => 2 }) }, raises('"Mapping" argument must be a Hash(int,int) object.')],
    ["removeLayers returns nil",
     ->(_) { r = layered; [r.removeLayers("All Plies"), r.getData.map { |d| d[2] }] }, returns([nil, ["Z0", "NONE"]])],
    ["removeSubLayers returns nil",
     ->(_) { r = layered; [r.removeSubLayers(["Bottom", "Top"]), r.Size] }, returns([nil, 3])],
    ["extractResultOnLayers",
     ->(_) { x = layered.extractResultOnLayers(["Z0", 3]); [x.Size, x.Name] }, returns([2, ""])],
    ["extractResultOnLayers refuses a text that names no layer, naming it",
     ->(_) { layered.extractResultOnLayers(["Z0", "z1"]) },
     raises('"LayerList" argument must be an Array of integer or String objects.', '"z1" is no layer name.')],
    ["extractResultOnSubLayers of an unknown sub-layer name fails, naming it",
     ->(_) { layered.extractResultOnSubLayers("top") }, raises("invalid subLayer name", '"top" is no sub-layer name.')],
    ["extractResultOnLayers of an empty list fails",
     ->(_) { layered.extractResultOnLayers([]) }, raises("void layer list.")],
    ["extractResultOnSubLayers of an empty list fails",
     ->(_) { layered.extractResultOnSubLayers([]) }, raises("void sub-layer list.")],
    ["extractLayers lists the layers in id order, layer-less entries left out",
     ->(_) { layered.extractLayers }, returns(["Z0", 1, 2, 3])],
    ["extractSubLayers lists the sub-layer ids, 0 left out", ->(_) { layered.extractSubLayers }, returns([101, 103])],
    # Operators
    ["+ and - walk the union of the keys and keep the receiver's name",
     lambda do |_|
       a = scalars(2.0, 3.0)
       a.Name = "S"
       b = res(0, 1, [[2], [0, 10.0]], [[3], [0, 20.0]])
       [(a + b).Name, values_of(a + b), values_of(a - b)]
     end, returns(["S", [[2.0], [13.0], [20.0]], [[2.0], [-7.0], [-20.0]]])],
    ["* and / keep the keys both hold",
     lambda do |_|
       a = scalars(2.0, 3.0)
       b = res(0, 1, [[2], [0, 10.0]], [[3], [0, 20.0]])
       [values_of(a * b), keys_of(a / b)]
     end, returns([[[30.0]], [[2, -999, -999, 0]]])],
    ["a constant is applied to every entry", ->(_) { values_of(scalars(2.0, 3.0) + 1.0) }, returns([[3.0], [4.0]])],
    ["an Integer operand is refused", ->(_) { scalars(2.0) + 1 }, raises('invalid "Second" argument.')],
    ["a vector Result times a vector gives the scalar products",
     ->(_) { x = res(1, 1, [[1], [0, 1.0, 2.0, 3.0]]) * [1.0, 1.0, 1.0]; [x.TensorOrder, values_of(x)] },
     returns([0, [[6.0]]])],
    ["* by a Complex makes the outcome complex",
     ->(_) { x = scalars(2.0) * Complex(0.0, 1.0); [x.Format, values_of(x)] }, returns([2, [[0.0, 2.0]]])],
    ["/ takes no vector",
     ->(_) { res(1, 1, [[1], [0, 1.0, 2.0, 3.0]]) / [1.0, 1.0, 1.0] }, raises('invalid "Second" argument.')],
    ["** raises to a Float or to a Result",
     ->(_) { [values_of(scalars(2.0, 3.0) ** 2.0), values_of(scalars(2.0, 3.0) ** res(0, 1, [[2], [0, 2.0]]))] },
     returns([[[4.0], [9.0]], [[9.0]]])],
    ["the operands are left unchanged",
     lambda do |_|
       a = scalars(2.0)
       b = scalars(5.0)
       a + b
       a * b
       [values_of(a), values_of(b)]
     end, returns([[[2.0]], [[5.0]]])],
    # Complex results
    ["set2MP and set2RI convert and return nil",
     ->(_) { z = complex; [z.set2MP, z.Format, values_of(z).map { |x| x.map { |f| f.round(4) } }, z.set2RI, z.Format] },
     returns([nil, 3, [[5.0, 53.1301], [1.0, 180.0]], nil, 2])],
    ["set2RI of a real result is refused",
     ->(_) { scalars(1.0).set2RI }, raises("Method must be called on a complex Result")],
    ["set2MP of a real result is refused",
     ->(_) { scalars(1.0).set2MP }, raises("Method must be called on a complex Result")],
    ["a Result whose format was never set is read as the other form",
     lambda do |_|
       ri = res(0, -1, [[1], [0, 3.0, 4.0]])
       mp = res(0, -1, [[1], [0, 2.0, 90.0]])
       ri.set2MP
       mp.set2RI
       [ri.Format, values_of(ri).first.map { |f| f.round(4) }, mp.Format, values_of(mp).first.map { |f| f.round(4) }]
     end, returns([3, [5.0, 53.1301], 2, [-0.0, 2.0]])],
    ["set2RI, set2MP and conjugate refuse a format that names no form, the receiver as it was",
     lambda do |_|
       z = complex
       z.Format = 7
       r = scalars(1.0)
       calls = [-> { z.set2RI }, -> { z.set2MP }, -> { z.conjugate }, -> { r.set2MP(z) }, -> { r.set2RI(z) }]
       refused = calls.map do |call|
         call.call
       rescue Exception => e # the extension's failures are Exception itself
         e.class
       end
       [refused, z.Format, values_of(z), r.Format, values_of(r)]
     end, returns([[Exception] * 5, 7, [[3.0, 4.0], [-1.0, 0.0]], 1, [[1.0]]],
                  prints: ["   invalid format of Result"])],
    ["set2MP(ArgRes) replaces the receiver by the conversion of ArgRes, which stays as it is",
     lambda do |_|
       z = complex
       r = scalars(7.0)
       [r.set2MP(z), r.Format, values_of(r).map { |x| x.map { |f| f.round(4) } }, z.Format, values_of(z)]
     end, returns([nil, 3, [[5.0, 53.1301], [1.0, 180.0]], 2, [[3.0, 4.0], [-1.0, 0.0]]])],
    ["conjugate(ArgRes) replaces the receiver by the conjugate of ArgRes, which stays as it is",
     ->(_) { z = complex; r = scalars(7.0); [r.conjugate(z), values_of(r), values_of(z)] },
     returns([nil, [[3.0, -4.0], [-1.0, -0.0]], [[3.0, 4.0], [-1.0, 0.0]]])],
    ["conjugate in place returns nil; a real result stays",
     ->(_) { z = complex; r = scalars(3.0); [z.conjugate, values_of(z), r.conjugate, r.Format, values_of(r)] },
     returns([nil, [[3.0, -4.0], [-1.0, -0.0]], nil, 1, [[3.0]]])],
    ["getR, getM, getI and getP give real Results",
     ->(_) { z = complex; [z.getR, z.getM, z.getI, z.getP].map { |x| [x.Format, values_of(x).first.first.round(4)] } },
     returns([[1, 3.0], [1, 5.0], [1, 4.0], [1, 53.1301]])],
    ["getR with ThetaDeg turns the values first", ->(_) { values_of(complex.getR(90.0)).first }, returns([-4.0])],
    ["getP of a real result is refused",
     ->(_) { scalars(1.0).getP }, raises("Argument of the method must be a complex Result")],
    ["assembleComplex returns nil",
     ->(_) { z = Result.new; [z.assembleComplex(3, scalars(3.0), scalars(4.0)), z.Format] }, returns([nil, 3])],
    ["assembleComplex takes the formats 2 and 3",
     ->(_) { Result.new.assembleComplex(1, scalars(3.0), scalars(4.0)) }, raises("newFormat must be 2 or 3!")],
    ["rotateBy makes a real result complex and returns nil",
     ->(_) { r = scalars(3.0); [r.rotateBy(90.0), r.Format, values_of(r).first.map { |f| f.round(4).abs }] },
     returns([nil, 2, [0.0, 3.0]])],
    # Coordinate systems
    ["setRefCoordSys relabels without transforming and returns nil",
     ->(_) { r = scalars(2.0); [r.setRefCoordSys("elemCS"), r.getData.first[4, 2]] }, returns([nil, ["elemCS", 2.0]])],
    ["setRefCoordSys of an unknown name raises",
     ->(_) { scalars(2.0).setRefCoordSys("bogus") }, raises("invalid string ID")],
    ["modifyRefCoordSys returns the receiver",
     ->(m) { r = res(1, 1, *VECTOR); r.modifyRefCoordSys(m.nastran, 5).equal?(r) }, returns(true)],
    ["modifyRefCoordSys re-expresses the values in ToCs",
     ->(m) { r = res(1, 1, *VECTOR); r.modifyRefCoordSys(m.nastran, 0); r.getData.map { |d| d[4] } }, returns([0, 0])],
    ["a direction makes the system a projected one",
     ->(m) { r = res(1, 1, *VECTOR); r.modifyRefCoordSys(m.nastran, "elemCS", [0.0, 1.0, 0.0]); r.getData.last[4] },
     returns("projCS")],
    ["a CoordSys object as target",
     ->(m) { r = res(1, 1, *VECTOR); r.modifyRefCoordSys(m.nastran, CoordSys.new); r.getData.map { |d| d[4] }.uniq },
     returns(["userCS"])],
    ["a Result in a CoordSys object is turned again, or drawn, through FromCs or the object added to the model; " \
     "without either it raises, the Result and the file as they were",
     lambda do |m|
       db = m.nastran
       cs = object_of(db, "CORDC")
       turned = -> { res(1, 1, [[10], [0, 1.0, 0.0, 0.0]]).modifyRefCoordSys(db, cs) }
       kept = turned.()
       refused = [-> { kept.modifyRefCoordSys(db, 0) },
                  -> { db.writeGmsh(m.path("refused.pos"), 0, [[kept, "v", "ElemCenters"]]) }].map do |call|
         call.()
       rescue Exception
         :refused
       end
       rounded = ->(r) { r.getData.first[4..].map { |v| v.is_a?(Float) ? v.round(6) : v } }
       back = turned.().modifyRefCoordSys(db, 0, nil, cs, nil)
       cs.Id = 77
       db.addCoordSys(cs)
       added = res(1, 1, [[10], [0, 1.0, 0.0, 0.0]]).modifyRefCoordSys(db, 77)
       in77 = rounded.(added)
       db.writeGmsh(m.path("drawn.pos"), 0, [[added, "v", "ElemCenters"]])
       [refused, rounded.(kept) == rounded.(turned.()), File.exist?(m.path("refused.pos")), rounded.(back), in77[0],
        rounded.(added.modifyRefCoordSys(db, 0)), File.size?(m.path("drawn.pos")).to_i > 0]
     end,
     returns([%i[refused refused], true, false, [0, 1.0, 0.0, 0.0], 77, [0, 1.0, 0.0, 0.0], true],
             prints: ["cannot modify a Result in user defined CS: turn it with modifyRefCoordSys giving that CoordSys " \
                      "as FromCs, or add the CoordSys to the DataBase (addCoordSys) and turn the Result to its id"])],
    ["scalar results only lose their system",
     ->(m) { r = scalars(2.0); r.modifyRefCoordSys(m.nastran, 0); r.getData.first[4, 2] }, returns(["NONE", 2.0])],
    ["an entry whose system has no axes where it lies is left as it was, one line counting them",
     lambda do |m|
       r = res(1, 1, [["NONE", 1], ["elemCS", 1.0, 2.0, 3.0]], [["NONE", 2], ["elemCS", 1.0, 0.0, 0.0]],
               [[10], ["nodeCS", 0.0, 1.0, 0.0]], [[11], ["NONE", 0.0, 0.0, 1.0]], [[12], [0, 1.0, 0.0, 0.0]])
       r.modifyRefCoordSys(m.nastran, 5)
       r.getData.map { |d| d[4] }
     end,
     returns(["elemCS", "elemCS", "nodeCS", "NONE", 5],
             prints: ["Warning: modifyRefCoordSys left 4 entries as they were: their system or the target has no axes where they lie.\n"])],
    ["the axes of a cylinder at an element centre are those of the centre, the mean of its grid points in basic",
     lambda do |m|
       db = seam(m)
       [1, object_of(db, "CORDC")].map do |to|
         values_of(res(1, 1, [[7], [0, 1.0, 0.0, 0.0]]).modifyRefCoordSys(db, to)).first.map { |c| c.round(6) }
       end
     end, returns([[-1.0, 0.0, 0.0], [-1.0, 0.0, 0.0]])],
    ["an entry at a scalar point, a point without position nor axes, is left as it was and counted",
     lambda do |m|
       r = res(1, 1, [["NONE", 1], [0, 1.0, 0.0, 0.0]], [[8, 101], [0, 1.0, 0.0, 0.0]])
       r.modifyRefCoordSys(seam(m), 1)
       r.getData.map { |d| d[4] }
     end,
     returns([1, 0], prints: ["Warning: modifyRefCoordSys left 1 entry as it was: its system or the target has no axes where it lies.\n"])],
    ["an entry of an element or at a node that DB lacks raises, after its id, the Result as it was",
     ->(m) { [turned(m.nastran, [77], 5), turned(m.nastran, ["NONE", 99], 5)] },
     returns([[:refused, [0, 1.0, 0.0, 0.0]], [:refused, [0, 1.0, 0.0, 0.0]]],
             prints: ["elemId = 77\n", "Element not found in DB", "nodeId = 99\n", "Node not found in DB"])],
    ["an element on a node that DB lacks raises where the turn needs its axes or, in a cylinder, its centre",
     lambda do |m|
       db = bad(m)
       [turned(db, [12], "elemCS"), turned(db, [12], 0, "elemCS"), turned(db, [12], object_of(db, "CORDC")),
        turned(db, [12], "nodeCS")]
     end,
     returns([[:refused, [0, 1.0, 0.0, 0.0]], [:refused, ["elemCS", 1.0, 0.0, 0.0]], [:refused, [0, 1.0, 0.0, 0.0]], 0],
             prints: ["Element node cannot be found."])],
    ["an element whose grid points give it no axes raises where the turn needs them",
     lambda do |m|
       db = bad(m)
       [10, 13, 14, 15].map { |e| turned(db, [e], "elemCS") } +
         [turned(db, [11], "matCS"), turned(db, [11], object_of(db, "CORDC"))]
     end,
     returns([[:refused, [0, 1.0, 0.0, 0.0]]] * 5 + ["userCS"],
             prints: ["degenerate element geometry."])],
    ["a wrong form prints the four usage lines",
     ->(m) { res(1, 1, *VECTOR).modifyRefCoordSys(m.nastran, "userCS") },
     raises("Usage :", "   res.modifyRefCoordSys(DB,ToCs)", "   OR res.modifyRefCoordSys(DB,ToCs,ToDirWrt0,FromCs,FromDirWrt0)")],
    ["modifyPositionRefCoordSys returns the receiver",
     lambda do |m|
       r = res(1, 1, [["NONE", 1], [0, 10.0, 0.0, 0.0]])
       [r.modifyPositionRefCoordSys(m.nastran, 5).equal?(r), values_of(r)]
     end, returns([true, [[0.0, 0.0, 0.0]]])],
    ["a negative id raises",
     ->(m) { res(1, 1, [["NONE", 1], [0, 10.0, 0.0, 0.0]]).modifyPositionRefCoordSys(m.nastran, -5) },
     raises("invalid integer CsId argument.")],
    ["a result that is not vectorial raises",
     ->(m) { scalars(1.0).modifyPositionRefCoordSys(m.nastran, 0) },
     raises("Position must be given by a vectorial field.")],
    ["an entry at a node that DB lacks raises, the Result as it was",
     lambda do |m|
       r = res(1, 1, [["NONE", 1], [0, 10.0, 0.0, 0.0]], [["NONE", 99], [0, 10.0, 0.0, 0.0]])
       begin
         r.modifyPositionRefCoordSys(m.nastran, 5)
       rescue Exception
         values_of(r)
       end
     end, returns([[10.0, 0.0, 0.0], [10.0, 0.0, 0.0]], prints: ["nodeId = 99\n", "Node not found in DB"])],
    # Derivation
    ["another method name raises", ->(_) { scalars(0.5).deriveScalToScal("Sin") }, raises("invalid method")],
    ["another method name of deriveVectorToOneScal prints unknown method",
     ->(_) { res(1, 1, [[1], [0, 3.0, 4.0, 0.0]]).deriveVectorToOneScal("Abs") }, raises("   unknown method\n")],
    ["another method name of deriveVectorToVector prints unknown method",
     ->(_) { res(1, 1, [[1], [0, 3.0, 4.0, 0.0]]).deriveVectorToVector("Normalize") }, raises("   unknown method\n")],
    ["a value that is no number gives NaN wherever it is used",
     lambda do |m|
       nan = Float::NAN
       t = res(2, 1, [[1], [0, 1.0, 2.0, 3.0, nan, 0.0, 0.0]])
       v = res(1, 1, [[1], [0, nan, 1.0, 0.0]])
       x = scalars(nan)
       c = res(0, 1, [[10], [0, 1.0]], [[11], [0, nan]]) # node 2: of both elements
       [values_of(t.deriveTensorToOneScal("VonMises")), values_of(v.deriveVectorToOneScal("abs")),
        values_of(x.deriveScalToScal("sqrt")), values_of(x.deriveScalToScal("sgn")),
        values_of(x.deriveDyadic("min", 2.0)), values_of(x.deriveDyadic("max", 2.0)),
        values_of(x.deriveDyadic("compare", 2.0)),
        values_of(c.deriveByRemapping("CentersToNodes", "max", m.nastran))[1]]
     end, gives { |values| values.all? { |v| v.flatten.all?(&:nan?) } }],
    ["the words of deriveScalToScal",
     lambda do |_|
       %w[sin cos tan asin acos atan exp log exp10 log10 abs inv sinh cosh tanh sq sqrt sgn]
         .map { |m| values_of(scalars(0.5).deriveScalToScal(m)).first.first.round(4) }
     end,
     returns([0.4794, 0.8776, 0.5463, 0.5236, 1.0472, 0.4636, 1.6487, -0.6931, 3.1623, -0.301, 0.5, 2.0, 0.5211, 1.1276, 0.4621, 0.25, 0.7071, 1.0])],
    ["sqrt gives 0 for a value that is not positive",
     ->(_) { values_of(scalars(-4.0).deriveScalToScal("sqrt")) }, returns([[0.0]])],
    ["complex results take every function but asin, acos, atan and sgn",
     lambda do |_|
       z = complex
       %w[sin cos tan asin acos atan exp log exp10 log10 abs inv sinh cosh tanh sq sqrt sgn]
         .reject { |m| begin; z.deriveScalToScal(m); true; rescue Exception; false; end }
     end, returns(%w[asin acos atan sgn])],
    ["a Result that is not scalar raises",
     ->(_) { res(1, 1, [[1], [0, 1.0, 2.0, 3.0]]).deriveScalToScal("sin") },
     raises("scalar results only are accepted")],
    ["the words of deriveVectorToOneScal",
     lambda do |_|
       v = res(1, 1, [[1], [0, 3.0, 4.0, 0.0]])
       ["abs", "sq", "Component X", "Component Y", "Component Z"].map { |m| values_of(v.deriveVectorToOneScal(m)).first.first }
     end, returns([5.0, 25.0, 3.0, 4.0, 0.0])],
    ["normalize gives the unit vector",
     ->(_) { values_of(res(1, 1, [[1], [0, 3.0, 4.0, 0.0]]).deriveVectorToVector("normalize")).first.map { |f| f.round(4) } },
     returns([0.6, 0.8, 0.0])],
    ["the words of deriveTensorToOneScal",
     lambda do |_|
       t = res(2, 1, [[1], [0, 1.0, 2.0, 3.0, 0.5, 0.0, 0.0]])
       ["VonMises", "MaxShear", "MaxPrincipal", "MinPrincipal", "det", "abs", "2DMaxShear", "2DMaxPrincipal",
        "2DMinPrincipal", "Component XX", "Component YY", "Component ZZ", "Component XY", "Component YX", "Component YZ",
        "Component ZY", "Component XZ", "Component ZX"].map { |m| values_of(t.deriveTensorToOneScal(m)).first.first.round(4) }
     end,
     returns([1.9365, 1.1036, 3.0, 0.7929, 5.25, 5.25, 0.7071, 2.2071, 0.7929, 1.0, 2.0, 3.0, 0.5, 0.5, 0.0, 0.0, 0.0, 0.0])],
    ["VonMises: the root of 1/2 the squared differences of the diagonal plus 3 times the squared shears",
     ->(_) { [of_tensor("VonMises")] },
     gives do |v|
       xx, yy, zz, xy, yz, zx = TENSOR
       agree?(v, [Math.sqrt(0.5 * ((xx - yy)**2 + (yy - zz)**2 + (zz - xx)**2) + 3 * (xy**2 + yz**2 + zx**2))], 150.0)
     end],
    ["the principal values p1 <= p2 <= p3: MaxPrincipal, MinPrincipal, MaxShear and Principals",
     lambda do |_|
       r = res(2, 1, [[1], [0] + TENSOR])
       [of_tensor("MaxPrincipal"), of_tensor("MinPrincipal"), of_tensor("MaxShear")] +
         r.deriveTensorToThreeScals("Principals").map { |x| values_of(x).first.first } +
         r.deriveTensorToTwoScals("PrincipalsMinMax").map { |x| values_of(x).first.first }
     end,
     gives { |v| p = principals(TENSOR); agree?(v, [p[2], p[0], (p[2] - p[0]) / 2] + p + [p[0], p[2]], 150.0) }],
    ["principal values apart: within about 3e-7 of the largest",
     ->(_) { res(2, 1, [[1], [0] + TENSOR]).deriveTensorToThreeScals("Principals").map { |x| values_of(x).first.first } },
     gives { |v| p = principals(TENSOR); v.zip(p).all? { |x, y| (x - y).abs <= 3e-7 * p.map(&:abs).max } }],
    ["principal values that meet: within about 3e-5 of the largest; a hydrostatic 10000 gives 9999.979, 9999.979, 10000.044",
     lambda do |_|
       r = res(2, 1, [[1], [0, 10000.0, 10000.0, 10000.0, 0.0, 0.0, 0.0]])
       r.deriveTensorToThreeScals("Principals").map { |x| values_of(x).first.first.round(3) } +
         [values_of(r.deriveTensorToOneScal("MaxShear")).first.first.round(4)]
     end,
     gives { |v| v == [9999.979, 9999.979, 10000.044, 0.0327] && v[0, 3].all? { |x| (x - 10000.0).abs <= 3e-5 * 10000.0 } }],
    ["det, and abs, which is the same signed determinant",
     lambda do |_|
       [of_tensor("det"), of_tensor("abs"), of_tensor("abs", [-1.0, 2.0, 3.0, 0.0, 0.0, 0.0]),
        of_tensor("abs", [10.0, 0.0, 0.0, 0.0, 0.0, 0.0])]
     end,
     gives do |v|
       xx, yy, zz, xy, yz, zx = TENSOR
       det = xx * yy * zz + 2 * xy * yz * zx - xx * yz**2 - yy * zx**2 - zz * xy**2
       agree?(v[0, 2], [det] * 2, det.abs) && v[2, 2] == [-6.0, 0.0]
     end],
    ["the 2D methods: the principal values of (xx, yy, xy) alone",
     lambda do |_|
       r = res(2, 1, [[1], [0] + TENSOR])
       [of_tensor("2DMinPrincipal"), of_tensor("2DMaxPrincipal"), of_tensor("2DMaxShear")] +
         r.deriveTensorToTwoScals("Principals2D").map { |x| values_of(x).first.first }
     end,
     gives { |v| q = in_plane(TENSOR); agree?(v, q + [(q[1] - q[0]) / 2] + q, 150.0) }],
    ["abs of a vector, the norm; sq, the squared norm; a complex vector, the root of |Re v|² + |Im v|²",
     lambda do |_|
       real = res(1, 1, [[1], [0, 2.0, -3.0, 6.0]])
       complex = res(1, 2, [[1], [0, 1.0, 2.0, 0.0, 0.0, 2.0, 4.0]])
       [real, real, complex].zip(%w[abs sq abs]).map { |r, m| values_of(r.deriveVectorToOneScal(m)).first.first }
     end,
     gives { |v| agree?(v, [7.0, 49.0, Math.sqrt(1 + 4 + 4 + 16)], 50.0) }],
    ["a complex tensor takes the components only",
     lambda do |_|
       t = res(2, 2, [[1], [0] + [1.0] * 12])
       [values_of(t.deriveTensorToOneScal("Component XX")).first, (begin; t.deriveTensorToOneScal("det"); :returned; rescue Exception; :refused; end)]
     end, returns([[1.0, 1.0], :refused])],
    ["VonMises of a complex tensor is refused",
     ->(_) { res(2, 2, [[1], [0] + [1.0] * 12]).deriveTensorToOneScal("VonMises") },
     raises("invalid Method for Complex Result")],
    ["deriveTensorToTwoScals gives two Results",
     lambda do |_|
       t = res(2, 1, [[1], [0, 1.0, 2.0, 3.0, 0.5, 0.0, 0.0]])
       %w[Principals2D PrincipalsMinMax].map { |m| t.deriveTensorToTwoScals(m).map { |x| x.class } }
     end, returns([[Result, Result]] * 2)],
    ["deriveTensorToTwoScals of a complex tensor is refused",
     ->(_) { res(2, 2, [[1], [0] + [1.0] * 12]).deriveTensorToTwoScals("Principals2D") },
     raises("real tensorial results only are accepted")],
    ["deriveTensorToThreeScals gives the three principal values",
     lambda do |_|
       res(2, 1, [[1], [0, 1.0, 2.0, 3.0, 0.5, 0.0, 0.0]]).deriveTensorToThreeScals("Principals")
                                                          .map { |x| values_of(x).first.first.round(4) }
     end,
     returns([0.7929, 2.2071, 3.0])],
    ["method names are matched exactly",
     ->(_) { res(2, 1, [[1], [0, 1.0, 2.0, 3.0, 0.5, 0.0, 0.0]]).deriveTensorToThreeScals("principals") },
     raises("invalid method")],
    ["another method name of deriveTensorToTwoScals raises",
     ->(_) { res(2, 1, [[1], [0, 1.0, 2.0, 3.0, 0.5, 0.0, 0.0]]).deriveTensorToTwoScals("Principals") },
     raises("invalid method")],
    ["deriveDyadic with a Result",
     lambda do |_|
       a = scalars(0.5, -0.25)
       b = res(0, 1, [[1], [0, 2.0]], [[3], [0, 3.0]])
       %w[min max merge mergeKeepFirst mergeKeepLast].map { |m| values_of(a.deriveDyadic(m, b)).flatten }
     end, returns([[0.5, -0.25, 3.0], [2.0, -0.25, 3.0], [0.5, -0.25, 3.0], [0.5, -0.25, 3.0], [2.0, -0.25, 3.0]])],
    ["deriveDyadic keys: min, max and the merges keep those of either operand, the others the common ones",
     lambda do |_|
       a = res(0, 1, [[1], [0, 1.0]], [[2], [0, 2.0]])
       b = res(0, 1, [[2], [0, 5.0]], [[3], [0, 3.0]])
       keys = %w[min max merge mergeKeepLast atan2 pow compare].map { |m| keys_of(a.deriveDyadic(m, b)).map(&:first) }
       u = res(1, 1, [[1], [0, 1.0, 0.0, 0.0]], [[2], [0, 1.0, 0.0, 0.0]])
       w = res(1, 1, [[2], [0, 0.0, 1.0, 0.0]], [[3], [0, 0.0, 1.0, 0.0]])
       keys + [keys_of(u.deriveDyadic("vectProduct", w)).map(&:first), u.deriveDyadic("sumVectProduct", w).Size,
               values_of(a.deriveDyadic("max", b))]
     end,
     returns([[1, 2, 3]] * 4 + [[2]] * 3 + [[2], 1, [[1.0], [5.0], [3.0]]])],
    ["deriveDyadic: the merges refuse two tensor orders",
     ->(_) { scalars(1.0).deriveDyadic("mergeKeepLast", res(1, 1, [[1], [0, 1.0, 2.0, 3.0]])) },
     raises("tensor orders mismatch.")],
    ["deriveDyadic: the merges refuse two formats", ->(_) { scalars(1.0).deriveDyadic("merge", complex) },
     raises("formats mismatch")],
    ["deriveDyadic: a key held in two coordinate systems is refused, by every method",
     lambda do |_|
       a = res(0, 1, [[1], [0, 1.0]])
       b = res(0, 1, [[1], [5, 1.0]])
       %w[min merge mergeKeepLast compare].map { |m| begin; a.deriveDyadic(m, b); :returned; rescue Exception; :refused; end }
     end, returns([:refused] * 4)],
    ["deriveDyadic: incompatible coordinate systems", ->(_) { scalars(1.0).deriveDyadic("merge", res(0, 1, [[1], [5, 1.0]])) },
     raises("incompatible coordinate systems")],
    ["deriveDyadic with a Float",
     ->(_) { %w[pow min max].map { |m| values_of(scalars(0.5).deriveDyadic(m, 2.0)).first.first } },
     returns([0.25, 0.5, 2.0])],
    ["deriveDyadic with a Float takes no merge",
     ->(_) { scalars(0.5).deriveDyadic("merge", 2.0) }, raises("invalid method")],
    ["deriveDyadic refuses an Integer",
     ->(_) { scalars(0.5).deriveDyadic("pow", 2) }, raises('invalid "Second" argument.')],
    ["the vector products",
     ->(_) { values_of(res(1, 1, [[1], [0, 3.0, 4.0, 0.0]]).deriveDyadic("vectProduct", res(1, 1, [[1], [0, 0.0, 1.0, 0.0]]))) },
     returns([[0.0, 0.0, 3.0]])],
    ["the FromTo and Method pairs of deriveByRemapping",
     lambda do |m|
       c = res(0, 1, [[10], [0, 1.0]], [[11], [0, 3.0]])
       %w[CentersToCorners CentersToNodes NodesToCenters NodesToCorners CornersToCenters CornersToNodes MergeLayers
          MergeLayersKeepId MergeSubLayers MergeSubLayersKeepId].map do |f|
         %w[average sum min max NONE].select { |how| begin; c.deriveByRemapping(f, how, m.nastran); true; rescue Exception; false; end }
       end
     end,
     returns([%w[NONE], %w[average sum min max], %w[average sum min max], %w[NONE], %w[average sum min max],
              %w[average sum min max], %w[average sum min max], %w[min max], %w[average sum min max], %w[min max]])],
    ["deriveByRemapping merges values as they are; a line counts the positions that merge different axes",
     lambda do |m|
       cylinder = object_of(m.nastran, "CORDC")
       r = shell_stress.modifyRefCoordSys(m.nastran, cylinder).deriveByRemapping("CentersToNodes", "average", m.nastran)
       r.getData.map { |d| d[4] }.uniq
     end,
     returns(["userCS"],
             prints: ["Warning: deriveByRemapping merged values of different axes at 3 targets; turn vectors and tensors to a common system first.\n"])],
    ["values of a system of the same axes everywhere, of shells of equal axes, or of one element in its axes, are merged without a line",
     lambda do |m|
       turned = shell_stress.modifyRefCoordSys(m.nastran, 0)
       rectangle = shell_stress.modifyRefCoordSys(m.nastran, object_of(m.nastran, "CORDR"))
       corners = res(1, 1, [[10, 1], ["elemCS", 1.0, 0.0, 0.0]], [[10, 2], ["elemCS", 0.0, 1.0, 0.0]])
       rect = res(1, 1, [[10], [5, 1.0, 0.0, 0.0]], [[11], [5, 0.0, 1.0, 0.0]])
       [turned.deriveByRemapping("CentersToNodes", "average", m.nastran),
        rectangle.deriveByRemapping("CentersToNodes", "average", m.nastran),
        shell_stress.deriveByRemapping("CentersToNodes", "average", m.nastran),
        corners.deriveByRemapping("CornersToCenters", "average", m.nastran),
        rect.deriveByRemapping("CentersToNodes", "sum", m.nastran)].map { |x| x.getData.map { |d| d[4] }.uniq } +
         [m.printed.lines.grep(/Warning/)]
     end,
     returns([[0], ["userCS"], ["elemCS"], ["elemCS"], [5], []])],
    ["the corners of two elements in a cylindrical system meet at a node along the same axes",
     lambda do |m|
       db = seam(m)
       r = res(1, 1, [[7, 1], [1, 1.0, 0.0, 0.0]], [[8, 1], [1, 0.0, 1.0, 0.0]])
       values_of(r.deriveByRemapping("CornersToNodes", "sum", db)) + [m.printed.lines.grep(/Warning/)]
     end, returns([[1.0, 1.0, 0.0], []])],
    ["the centre values of an element without nodes reach no position",
     lambda do |m|
       db = Pelomarix::NastranDb.new
       db.readBdf(m.write("springs.bdf", "BEGIN BULK\nCELAS4  5       10.     101     102\nENDDATA\n"))
       res(0, 1, [[5], [0, 1.0]]).deriveByRemapping("CentersToNodes", "average", db).Size
     end, returns(0)],
    ["an outcome in elemCS at the nodes cannot be turned afterwards",
     lambda do |m|
       r = shell_stress.deriveByRemapping("CentersToNodes", "average", m.nastran)
       r.modifyRefCoordSys(m.nastran, 0)
       r.getData.map { |d| d[4] }.uniq
     end,
     returns(["elemCS"], prints: ["Warning: modifyRefCoordSys left 7 entries as they were"])],
    ["min and max need real scalar results",
     ->(m) { res(1, 1, [[10], [0, 1.0, 0.0, 0.0]]).deriveByRemapping("CentersToNodes", "min", m.nastran) },
     raises('no "min" method for vectorial or tensorial Results.')],
    ["calcResultingFM gives the force and the moment about Position",
     lambda do |m|
       f = res(1, 1, [["NONE", 1], [0, 0.0, 0.0, 1.0]], [["NONE", 2], [0, 0.0, 0.0, 1.0]])
       mo = res(1, 1)
       [Result.calcResultingFM(m.nastran, f, mo, 0), Result.calcResultingFM(m.nastran, f, mo, 0, [1.0, 0.0, 0.0])[1],
        Result.calcResultingFM(m.nastran, f, mo, CoordSys.new)[1]]
     end, returns([[[0.0, 0.0, 2.0], [0.0, -1.0, 0.0]], [0.0, 1.0, 0.0], [0.0, -1.0, 0.0]])],
    ["calcResultingFM: a value that cannot be turned is added as it is, after the line that counts them",
     lambda do |m|
       f = res(1, 1, [["NONE", 1], ["elemCS", 0.0, 0.0, 1.0]], [["NONE", 2], [0, 0.0, 0.0, 1.0]])
       Result.calcResultingFM(m.nastran, f, res(1, 1), 0)[0]
     end,
     returns([0.0, 0.0, 2.0],
             prints: ["Warning: modifyRefCoordSys left 1 entry as it was: its system or the target has no axes where it lies.\n"])],
    ["calcResultingFM leaves out the entries at scalar points, and says how many",
     lambda do |m|
       f = res(1, 1, [["NONE", 1], [0, 0.0, 0.0, 1.0]], [["NONE", 101], [0, 0.0, 0.0, 5.0]], [[8, 101], [0, 1.0, 0.0, 0.0]])
       Result.calcResultingFM(seam(m), f, res(1, 1), 0)[0]
     end,
     returns([0.0, 0.0, 1.0], prints: ["Warning: calcResultingFM left out 2 entries at scalar points, which have no position.\n"])],
    ["calcResultingFM: an entry of an element or at a node that DB lacks raises",
     lambda do |m|
       [["NONE", 99], [77, 1]].map do |key|
         Result.calcResultingFM(m.nastran, res(1, 1, [key, [0, 0.0, 0.0, 1.0]]), res(1, 1), 0)
       rescue Exception
         :refused
       end
     end, returns(%i[refused refused], prints: ["Node not found in DB", "Element not found in DB"])],
    ["complex results give Complex components",
     lambda do |m|
       f = res(1, 2, [["NONE", 1], [0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0]])
       Result.calcResultingFM(m.nastran, f, res(1, 2), 0)[0][2]
     end, returns(Complex(1.0, 1.0))],
    ["modifyRefCoordSys: the axial force 100 of a bar with the offset WB (0, 0, 2) turned from elemCS to basic",
     lambda do |m|
       db = NastranDb.new
       db.readBdf(m.write("offset.bdf", "BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,10.,0.,0.\n" \
                                          "CBAR,1,1,1,2,0.,1.,0.,,+B1\n+B1,,,,,,,,2.\nENDDATA\n"))
       force = res(1, 1, [[1], ["elemCS", 100.0, 0.0, 0.0]])
       force.modifyRefCoordSys(db, 0)
       force.getData[0][5, 3].map { |c| c.round(2) }
     end, returns([98.06, 0.0, 19.61])],
    ["a wrong form of calcResultingFM prints the four usage lines",
     ->(m) { Result.calcResultingFM(m.nastran, res(1, 1), res(1, 1)) },
     raises("Usage :", "   Result::calcResultingFM(DB,Forces,Moments,Cs,Position)", "   OR Result::calcResultingFM(DB,Forces,Moments,CsId)")]
  ].freeze

  # The rows of the page's real file, frame_three_bars.
  REAL_ROWS = [
    ["Beam Forces turned to basic: the tensor of the force and the bar's axis, T'·x the force in basic",
     lambda do |m|
       forces = bar_forces(m)
       forces.modifyRefCoordSys(m.bar1, 0)
       xx, yy, zz, xy, yz, zx = forces.getData.find { |d| d[0] == 3 }[5..]
       x = [0.0, 0.4472136, 0.8944272]
       force = [xx * x[0] + xy * x[1] + zx * x[2], xy * x[0] + yy * x[1] + yz * x[2], zx * x[0] + yz * x[1] + zz * x[2]]
       [[xx, yy, zz, xy, yz, zx], force].map { |v| v.map { |c| c.round(2) } }
     end,
     returns([[0.0, -1490.72, -5962.71, 0.0, -2981.4, 0.0], [0.0, -3333.31, -6666.53]])],
    ["the bar's force is its axial force along x and its shear of plane 1 along y",
     lambda do |m|
       forces = bar_forces(m)
       m.bar1.generateElemAxesResults("A", "S", 0)
       f = forces.getData.find { |d| d[0] == 3 }[5..]
       x, y = ["Axis 1", "Axis 2"].map { |a| m.bar1.getResultCopy("A", "S", a).getData.find { |d| d[0] == 3 }[5..] }
       [f[0].round(2), f[3].round(4), x.map { |c| c.round(4) }, y.map { |c| c.round(4) },
        (0..2).map { |i| (f[0] * x[i] + f[3] * y[i]).round(2) }]
     end,
     returns([-7453.43, -0.0434, [0.0, 0.4472, 0.8944], [0.0, 0.8944, -0.4472], [0.0, -3333.31, -6666.53]])]
  ].freeze

  def test_the_statements_of_the_page_hold
    assert_claims(ROWS)
  end

  def test_the_statements_on_the_real_file_hold
    need_fixture(BAR1_XDB, BAR1_DAT)
    assert_claims(REAL_ROWS)
  end
end

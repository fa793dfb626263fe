require "docs_claims"

# docs/ruby/Result.md, statement by statement.
class DocsClaimsResultTest < Minitest::Test
  include DocsClaims
  extend DocsClaims::Outcomes

  SETUP = <<~RUBY
    # A result of the tensor order and format given, with an entry per row
    # [key, values].
    def res(order, format, *rows)
      r = Result.new
      r.TensorOrder = order
      r.Format = format
      rows.each { |key, values| r.insert(key, values) }
      r
    end
    def scalars(*values)
      res(0, 1, *values.each_with_index.map { |v, i| [[i + 1], [0, v]] })
    end
    def values_of(r)
      r.getData.map { |row| row[5..] }
    end
    def keys_of(r)
      r.getData("int", "int", "int", "int").map { |row| row[0, 4] }
    end
    # The page's example of Entries.
    def thickness
      r = Result.new
      r.Name = "Thickness"; r.TensorOrder = 0; r.Format = 1
      r.insert([12], [0, 2.5])
      r.insert([12, 101, "Z1", "Top"], ["elemCS", 3.0])
      r
    end
    def layered
      res(0, 1, [[1, 1, 1], [0, 1.0]], [[1, 1, 2], [0, 2.0]], [[1, 1, "Z0", "Top"], [0, 3.0]],
          [[1, 1, 3, "Bottom"], [0, 4.0]], [[2], [0, 6.0]])
    end
    def complex
      z = Result.new
      z.assembleComplex(2, scalars(3.0, -1.0), scalars(4.0, 0.0))
      z
    end
    DB = NastranDb.new
    DB.readBdf(ModelFixtures.write_small_deck(Dir.mktmpdir))
    VECTOR = [[[10], [0, 1.0, 0.0, 0.0]], [["NONE", 1], [5, 1.0, 0.0, 0.0]]].freeze
  RUBY

  ROWS = [
    # Entries
    ["the node names of a key",
     "names = %w[NONE CbeamSt1 CbeamSt9 F4to1 F2to1 F1to2 F3to2 F2to3 F4to3 F3to4 F1to4 kickOn1 kickOn4 shear12 shear23 shear34 shear41]\n" \
     "names.map { |n| res(0, 1, [[1, n], [0, 1.0]]).getData.first[1] } == names",
     gives("true")],
    ["the layer names of a key",
     "names = [\"NONE\", \"UNDEF\", \"Z0\", \"Z1\", \"Z2\", \"Point A\", \"Point F\", \"Beam Points\", \"Shell Layers\", \"All Plies\", \"All Layers\"]\n" \
     "names.map { |n| res(0, 1, [[1, 1, n], [0, 1.0]]).getData.first[2] } == names",
     gives("true")],
    ["\"layer N\" is the layer N; another text gives no layer",
     "[\"layer 5\", \"z0\"].map { |n| res(0, 1, [[1, 1, n], [0, 1.0]]).getData.first[2] }", gives('[5, "NONE"]')],
    ["the system names of the values",
     "%w[NONE userCS projCS elemCS nodeCS matCS plyCS elemIJK lamCS].map { |n| res(0, 1, [[1], [n, 1.0]]).getData(\"int\", \"int\", \"int\", \"int\", \"int\").first[4] }",
     gives("[-9999, -2000, -1000, -1, -2, -3, -4, -5, -6]")],
    ["nil and NONE are no element", "[nil, \"NONE\"].map { |e| res(0, 1, [[e, 3], [0, 1.0]]).getData.first[0] }", gives('["NONE", "NONE"]')],
    ["by default a negative id is given by its name", "r = res(0, 1, [[-5, 3], [0, 1.0]])\n[r.getData.first[0], r.getData(\"int\").first[0]]",
     gives('["elem -5", -5]')],
    ["the example's getData", "thickness.getData",
     gives('[[12, "NONE", "NONE", "NONE", 0, 2.5], [12, 101, "Z1", "Top", "elemCS", 3.0]]')],
    ["\"string\" gives each field by its name",
     "thickness.getData(\"string\", \"string\", \"string\", \"string\", \"string\").last[0, 5]",
     gives('["elem 12", "node 101", "Z1", "Top", "elemCS"]')],
    # Object and identity
    ["a new Result: empty name, order and format -1, identifiers 0",
     "r = Result.new\n[r.Name, r.TensorOrder, r.Format, r.getIntId(0), r.getIntId(1), r.getRealId(0), r.getRealId(1), r.Size]",
     gives('["", -1, -1, 0, 0, 0.0, 0.0, 0]')],
    ["Result.new takes no argument", "Result.new(1)", raises(ArgumentError)],
    ["a clone is a copy of name, orders, identifiers and entries",
     "r = thickness\nr.setIntId(0, 4)\nc = r.clone\nr.clearData\n[c.Name, c.TensorOrder, c.getIntId(0), c.Size]", gives('["Thickness", 0, 4, 2]')],
    ["Format= stores any Integer as given, converting nothing",
     "r = thickness\nr.Format = 7\n[r.Format, values_of(r)]", gives("[7, [[2.5], [3.0]]]")],
    ["setIntId returns nil", "r = Result.new\n[r.setIntId(1, 5), r.getIntId(1)]", gives("[nil, 5]")],
    ["setIntId with another index raises", "Result.new.setIntId(2, 5)", fails("invlid index")],
    ["getIntId with another index raises", "Result.new.getIntId(2)", fails("invlid index")],
    ["setRealId returns nil", "r = Result.new\n[r.setRealId(0, 0.5), r.getRealId(0)]", gives("[nil, 0.5]")],
    ["Size gives the number of entries", "thickness.Size", gives("2")],
    ["getData takes five words at most", "thickness.getData(*[\"int\"] * 6)", fails("expected between 0 and 5 arguments.")],
    ["clearData keeps name, orders and identifiers and returns nil",
     "r = thickness\nr.setIntId(0, 3)\n[r.clearData, r.Size, r.Name, r.TensorOrder, r.Format, r.getIntId(0)]",
     gives('[nil, 0, "Thickness", 0, 1, 3]')],
    ["insert replaces the values of the same key and returns nil",
     "r = scalars(1.0)\n[r.insert([1], [0, 2.0]), values_of(r)]", gives("[nil, [[2.0]]]")],
    ["insert refuses a key of another length", "Result.new.insert([1, 2, 3, 4, 5], [0, 1.0])",
     fails("Key argument must have between 1 and 4 elements")],
    ["insert refuses values that are no Array", "Result.new.insert([1], 1.0)",
     fails("Values argument must be an Array of at least one element")],
    ["insert names the bad component", "Result.new.insert([1], [0, 1.0, \"x\"])",
     fails("\"Component 1\" argument must be a Real object.")],
    ["insert of an unknown name raises", "Result.new.insert([1], [\"bogus\", 1.0])", fails("invalid string ID")],
    ["insertRklVals inserts at every key of a ResKeyList or a Result",
     "k = ResKeyList.new\nk.insert([1])\nk.insert([2])\nr = Result.new\n[r.insertRklVals(k, [0, 9.0]), r.Size, Result.new.tap { |x| x.insertRklVals(thickness, [0, 1.0]) }.Size]",
     gives("[nil, 2, 2]")],
    ["setToCombili sums key by key and keeps the name",
     "r = Result.new\nr.Name = \"X\"\n[r.setToCombili([1.5, 1.5], [scalars(1.0, 2.0), scalars(10.0)]), r.Name, values_of(r)]",
     gives('[nil, "X", [[16.5], [3.0]]]')],
    ["the receiver may be one of the results", "r = scalars(1.0, 2.0)\nr.setToCombili([2.0, 1.0], [r, scalars(10.0)])\nvalues_of(r)",
     gives("[[12.0], [4.0]]")],
    ["Complex factors make the outcome complex",
     "r = Result.new\nr.setToCombili([Complex(1.0, 1.0)], [scalars(2.0)])\n[r.Format, values_of(r).first.map { |f| f.round(4) }]", gives("[2, [2.0, 2.0]]")],
    ["Integer factors are refused", "Result.new.setToCombili([1, 2], [scalars(1.0), scalars(2.0)])",
     fails("invalid Factors argument type.")],
    ["as many results as factors", "Result.new.setToCombili([1.0, 2.0], [scalars(1.0)])",
     fails("factors and results sizes must match.")],
    ["each yields [Key, Values] and returns nil",
     "seen = []\n[thickness.each { |k, v| seen << [k, v] }, seen.last]", gives('[nil, [[12, 101, "Z1", "Top"], ["elemCS", 3.0]]]')],
    ["each takes five words at most", "thickness.each(*[\"int\"] * 6) { }", fails("expected between 0 and 5 arguments.")],
    ["each visits the entries held when it starts",
     "r = scalars(1.0, 2.0, 3.0)\nseen = []\nr.each { |k, _| seen << k[0]; r.clearData }\nr2 = scalars(1.0)\nadded = []\n" \
     "r2.each { |k, _| added << k[0]; r2.insert([9], [0, 1.0]) }\n[seen, added]",
     gives("[[1], [1]]")],
    ["each_key yields the keys", "seen = []\nthickness.each_key(\"int\", \"int\", \"int\", \"int\") { |k| seen << k }\nseen",
     gives("[[12, -999, -999, 0], [12, 101, -101, 103]]")],
    ["each_values yields the values", "seen = []\nthickness.each_values(\"int\") { |v| seen << v }\nseen", gives("[[0, 2.5], [-1, 3.0]]")],
    ["each without a block raises LocalJumpError", "thickness.each", raises(LocalJumpError)],
    ["fromBlob rebuilds the result that toBlob gave and returns nil",
     "r = Result.new\n[r.fromBlob(thickness.toBlob), r.getData == thickness.getData, r.Name]", gives('[nil, true, "Thickness"]')],
    ["fromBlob of a String that holds no Result raises", "thickness.fromBlob(\"garbage\")",
     fails("BLOB cannot correspond to Pelomarix object")],
    ["a refused fromBlob leaves the receiver as it was",
     "r = thickness\nbegin\n  r.fromBlob(\"garbage\")\nrescue Exception\nend\nr.getData == thickness.getData", gives("true")],
    ["to_s names the object", "Result.new.to_s", holds("v.match?(/\\AResult: 0x\\h+\\z/)")],
    # Extraction
    ["an extraction keeps the orders and format and has an empty name",
     "r = thickness\nx = r.extractResultOnRkl(r.extractRkl)\n[x.Name, x.TensorOrder, x.Format, x.Size]", gives('["", 0, 1, 2]')],
    ["the six methods of extractResultOnEntities",
     "r = res(0, 1, [[1], [0, 1.0]], [[1, 10], [0, 5.0]], [[2, 11, 1], [0, 2.0]], [[\"NONE\", 10], [0, 7.0]])\ng = Group.new\ng.setEntities(\"Element 1:2 Node 10\")\n" \
     "%w[Elements ElemCenters ElemCorners Nodes NodesOnly ElemNodes].map { |m| r.extractResultOnEntities(m, g).Size }",
     gives("[3, 1, 2, 2, 1, 1]")],
    ["an empty layer list is no restriction; All Plies stands for its layers",
     "g = Group.new\ng.setEntities(\"Element 1:2\")\n[layered.extractResultOnEntities(\"Elements\", g, []).Size, layered.extractResultOnEntities(\"Elements\", g, \"All Plies\").Size]",
     gives("[5, 3]")],
    ["extractResultOnEntities with another method raises", "layered.extractResultOnEntities(\"Elems\", Group.new)", fails("invalid method.")],
    ["extractResultOnEntities with another count", "layered.extractResultOnEntities(\"Nodes\")", fails("expected between 2 and 4 arguments.")],
    ["extractResultOnResultKeys reads the keys only", "scalars(1.0, 2.0).extractResultOnResultKeys(scalars(9.0)).getData.map { |d| d[5] }",
     gives("[1.0]")],
    ["the four range methods, strictly",
     "r = scalars(1.0, 2.0, 5.0, 7.0)\n[r.extractResultOnRange(\"below\", 2.0, 0.0).Size, r.extractResultOnRange(\"above\", 0.0, 5.0).Size, " \
     "r.extractResultOnRange(\"between\", 1.0, 5.0).Size, r.extractResultOnRange(\"outside\", 2.0, 5.0).Size]",
     gives("[1, 1, 1, 2]")],
    ["another range method raises", "scalars(1.0).extractResultOnRange(\"over\", 1.0, 5.0)", fails("invalid method")],
    ["a range of a result that is not real and scalar raises", "res(1, 1, [[1], [0, 1.0, 2.0, 3.0]]).extractResultOnRange(\"below\", 1.0, 5.0)",
     fails("real scalar results only are accepted")],
    ["extractResultForNbrVals: the largest and smallest, every entry when more are asked",
     "r = scalars(1.0, 7.0, 5.0)\n[values_of(r.extractResultForNbrVals(\"largest\", 2)), values_of(r.extractResultForNbrVals(\"smallest\", 1)), r.extractResultForNbrVals(\"largest\", 10).Size]",
     gives("[[[7.0], [5.0]], [[1.0]], 3]")],
    ["NbrVals 0 fails", "scalars(1.0).extractResultForNbrVals(\"largest\", 0)", fails("nbrVals must be >= 1")],
    ["another NbrVals method raises with its own message", "scalars(1.0).extractResultForNbrVals(\"Largest\", 1)",
     fails("Invalid value for \"Method\" argument.", message: "Problems detected in cResult_extractResultForNbrVals")],
    ["extractResultMin and Max; the first in key order on a tie",
     "r = scalars(2.0, 1.0, 2.0)\n[r.extractResultMin.getData.first[0], r.extractResultMax.getData.first[0]]", gives("[2, 1]")],
    ["extractResultMax of an empty result fails", "res(0, 1).extractResultMax", fails("at least one value must be present in result")],
    ["the Rkl extractions give ResKeyLists",
     "r = scalars(1.0, 7.0)\n[r.extractRklOnRange(\"above\", 0.0, 4.0), r.extractRklForNbrVals(\"largest\", 1), r.extractRklMin, r.extractRklMax, r.extractRkl].map { |k| [k.class, k.Size] }",
     gives("[[ResKeyList, 1], [ResKeyList, 1], [ResKeyList, 1], [ResKeyList, 1], [ResKeyList, 2]]")],
    ["another Rkl NbrVals method raises with its own message", "scalars(1.0).extractRklForNbrVals(\"Largest\", 1)",
     fails("Invalid value for \"Method\" argument.", message: "Problems detected in cResult_extractRklForNbrVals")],
    ["extractGroup takes the elements and nodes above 0",
     "g = res(0, 1, [[1, 10], [0, 1.0]], [[\"NONE\", 11], [0, 1.0]], [[3], [0, 1.0]]).extractGroup\n[g.getEntitiesByType(\"Element\"), g.getEntitiesByType(\"Node\")]",
     gives("[[1, 3], [10, 11]]")],
    ["the Group extractions of a selection",
     "r = res(0, 1, [[1, 10], [0, 1.0]], [[\"NONE\", 11], [0, 9.0]])\n[r.extractGroupOnRange(\"above\", 0.0, 4.0).getEntitiesByType(\"Node\"), r.extractGroupForNbrVals(\"smallest\", 1).getEntitiesByType(\"Element\")]",
     gives("[[11], [1]]")],
    # Layers and sub-layers
    ["renumberLayers returns nil; the entry not renumbered wins",
     "r = layered\n[r.renumberLayers({ 1 => 2 }), r.getData.select { |d| d[2] == 2 }.map { |d| d[5] }]", gives("[nil, [2.0]]")],
    ["renumberLayers exchanges two ids", "r = layered\nr.renumberLayers({ 1 => 2, 2 => 1 })\nr.getData.select { |d| [1, 2].include?(d[2]) }.map { |d| [d[2], d[5]] }",
     gives("[[1, 2.0], [2, 1.0]]")],
    ["renumberLayers needs a Hash of Integers", "layered.renumberLayers({ \"1\" => 2 })", fails("\"Mapping\" argument must be a Hash(int,int) object.")],
    ["removeLayers returns nil", "r = layered\n[r.removeLayers(\"All Plies\"), r.getData.map { |d| d[2] }]", gives('[nil, ["Z0", "NONE"]]')],
    ["removeSubLayers returns nil", "r = layered\n[r.removeSubLayers([\"Bottom\", \"Top\"]), r.Size]", gives("[nil, 3]")],
    ["extractResultOnLayers", "x = layered.extractResultOnLayers([\"Z0\", 3])\n[x.Size, x.Name]", gives('[2, ""]')],
    ["extractResultOnLayers of an empty list fails", "layered.extractResultOnLayers([])", fails("void layer list.")],
    ["extractResultOnSubLayers of an empty list fails", "layered.extractResultOnSubLayers([])", fails("void sub-layer list.")],
    ["extractLayers lists the layers in id order, layer-less entries left out", "layered.extractLayers", gives('["Z0", 1, 2, 3]')],
    ["extractSubLayers lists the sub-layer ids, 0 left out", "layered.extractSubLayers", gives("[101, 103]")],
    # Operators
    ["+ and - walk the union of the keys and keep the receiver's name",
     "a = scalars(2.0, 3.0)\na.Name = \"S\"\nb = res(0, 1, [[2], [0, 10.0]], [[3], [0, 20.0]])\n[(a + b).Name, values_of(a + b), values_of(a - b)]",
     gives('["S", [[2.0], [13.0], [20.0]], [[2.0], [-7.0], [-20.0]]]')],
    ["* and / keep the keys both hold",
     "a = scalars(2.0, 3.0)\nb = res(0, 1, [[2], [0, 10.0]], [[3], [0, 20.0]])\n[values_of(a * b), keys_of(a / b)]",
     gives("[[[30.0]], [[2, -999, -999, 0]]]")],
    ["a constant is applied to every entry", "values_of(scalars(2.0, 3.0) + 1.0)", gives("[[3.0], [4.0]]")],
    ["an Integer operand is refused", "scalars(2.0) + 1", fails("invalid \"Second\" argument.")],
    ["a vector Result times a vector gives the scalar products",
     "x = res(1, 1, [[1], [0, 1.0, 2.0, 3.0]]) * [1.0, 1.0, 1.0]\n[x.TensorOrder, values_of(x)]", gives("[0, [[6.0]]]")],
    ["* by a Complex makes the outcome complex", "x = scalars(2.0) * Complex(0.0, 1.0)\n[x.Format, values_of(x)]", gives("[2, [[0.0, 2.0]]]")],
    ["/ takes no vector", "res(1, 1, [[1], [0, 1.0, 2.0, 3.0]]) / [1.0, 1.0, 1.0]", fails("invalid \"Second\" argument.")],
    ["** raises to a Float or to a Result",
     "[values_of(scalars(2.0, 3.0) ** 2.0), values_of(scalars(2.0, 3.0) ** res(0, 1, [[2], [0, 2.0]]))]", gives("[[[4.0], [9.0]], [[9.0]]]")],
    ["the operands are left unchanged", "a = scalars(2.0)\nb = scalars(5.0)\na + b\na * b\n[values_of(a), values_of(b)]", gives("[[[2.0]], [[5.0]]]")],
    # Complex results
    ["set2MP and set2RI convert and return nil",
     "z = complex\n[z.set2MP, z.Format, values_of(z).map { |x| x.map { |f| f.round(4) } }, z.set2RI, z.Format]",
     gives("[nil, 3, [[5.0, 53.1301], [1.0, 180.0]], nil, 2]")],
    ["set2RI of a real result is refused", "scalars(1.0).set2RI", fails("Method must be called on a complex Result")],
    ["set2MP of a real result is refused", "scalars(1.0).set2MP", fails("Method must be called on a complex Result")],
    ["conjugate in place returns nil; a real result stays",
     "z = complex\nr = scalars(3.0)\n[z.conjugate, values_of(z), r.conjugate, r.Format, values_of(r)]",
     gives("[nil, [[3.0, -4.0], [-1.0, -0.0]], nil, 1, [[3.0]]]")],
    ["getR, getM, getI and getP give real Results",
     "z = complex\n[z.getR, z.getM, z.getI, z.getP].map { |x| [x.Format, values_of(x).first.first.round(4)] }",
     gives("[[1, 3.0], [1, 5.0], [1, 4.0], [1, 53.1301]]")],
    ["getR with ThetaDeg turns the values first", "values_of(complex.getR(90.0)).first", gives("[-4.0]")],
    ["getP of a real result is refused", "scalars(1.0).getP", fails("Argument of the method must be a complex Result")],
    ["assembleComplex returns nil", "z = Result.new\n[z.assembleComplex(3, scalars(3.0), scalars(4.0)), z.Format]", gives("[nil, 3]")],
    ["assembleComplex takes the formats 2 and 3", "Result.new.assembleComplex(1, scalars(3.0), scalars(4.0))", fails("newFormat must be 2 or 3!")],
    ["rotateBy makes a real result complex and returns nil", "r = scalars(3.0)\n[r.rotateBy(90.0), r.Format, values_of(r).first.map { |f| f.round(4).abs }]",
     gives("[nil, 2, [0.0, 3.0]]")],
    # Coordinate systems
    ["setRefCoordSys relabels without transforming and returns nil",
     "r = scalars(2.0)\n[r.setRefCoordSys(\"elemCS\"), r.getData.first[4, 2]]", gives('[nil, ["elemCS", 2.0]]')],
    ["setRefCoordSys of an unknown name raises", "scalars(2.0).setRefCoordSys(\"bogus\")", fails("invalid string ID")],
    ["modifyRefCoordSys returns the receiver", "r = res(1, 1, *VECTOR)\nr.modifyRefCoordSys(DB, 5).equal?(r)", gives("true")],
    ["modifyRefCoordSys re-expresses the values in ToCs", "r = res(1, 1, *VECTOR)\nr.modifyRefCoordSys(DB, 0)\nr.getData.map { |d| d[4] }",
     gives("[0, 0]")],
    ["a direction makes the system a projected one", "r = res(1, 1, *VECTOR)\nr.modifyRefCoordSys(DB, \"elemCS\", [0.0, 1.0, 0.0])\nr.getData.last[4]",
     gives('"projCS"')],
    ["a CoordSys object as target", "r = res(1, 1, *VECTOR)\nr.modifyRefCoordSys(DB, CoordSys.new)\nr.getData.map { |d| d[4] }.uniq", gives('["userCS"]')],
    ["scalar results only lose their system", "r = scalars(2.0)\nr.modifyRefCoordSys(DB, 0)\nr.getData.first[4, 2]", gives('["NONE", 2.0]')],
    ["a wrong form prints the four usage lines", "res(1, 1, *VECTOR).modifyRefCoordSys(DB, \"userCS\")",
     fails("Usage :", "   res.modifyRefCoordSys(DB,ToCs)", "   OR res.modifyRefCoordSys(DB,ToCs,ToDirWrt0,FromCs,FromDirWrt0)")],
    ["modifyPositionRefCoordSys returns the receiver",
     "r = res(1, 1, [[\"NONE\", 1], [0, 10.0, 0.0, 0.0]])\n[r.modifyPositionRefCoordSys(DB, 5).equal?(r), values_of(r)]", gives("[true, [[0.0, 0.0, 0.0]]]")],
    ["a negative id raises", "res(1, 1, [[\"NONE\", 1], [0, 10.0, 0.0, 0.0]]).modifyPositionRefCoordSys(DB, -5)",
     fails("invalid integer CsId argument.")],
    ["a result that is not vectorial raises", "scalars(1.0).modifyPositionRefCoordSys(DB, 0)", fails("Position must be given by a vectorial field.")],
    # Derivation
    ["another method name raises", "scalars(0.5).deriveScalToScal(\"Sin\")", fails("invalid method")],
    ["the words of deriveScalToScal",
     "%w[sin cos tan asin acos atan exp log exp10 log10 abs inv sinh cosh tanh sq sqrt sgn].map { |m| values_of(scalars(0.5).deriveScalToScal(m)).first.first.round(4) }",
     gives("[0.4794, 0.8776, 0.5463, 0.5236, 1.0472, 0.4636, 1.6487, -0.6931, 3.1623, -0.301, 0.5, 2.0, 0.5211, 1.1276, 0.4621, 0.25, 0.7071, 1.0]")],
    ["sqrt gives 0 for a value that is not positive", "values_of(scalars(-4.0).deriveScalToScal(\"sqrt\"))", gives("[[0.0]]")],
    ["complex results take every function but asin, acos, atan and sgn",
     "z = complex\n%w[sin cos tan asin acos atan exp log exp10 log10 abs inv sinh cosh tanh sq sqrt sgn].reject { |m| begin; z.deriveScalToScal(m); true; rescue Exception; false; end }",
     gives("%w[asin acos atan sgn]")],
    ["a Result that is not scalar raises", "res(1, 1, [[1], [0, 1.0, 2.0, 3.0]]).deriveScalToScal(\"sin\")", fails("scalar results only are accepted")],
    ["the words of deriveVectorToOneScal",
     "v = res(1, 1, [[1], [0, 3.0, 4.0, 0.0]])\n[\"abs\", \"sq\", \"Component X\", \"Component Y\", \"Component Z\"].map { |m| values_of(v.deriveVectorToOneScal(m)).first.first }",
     gives("[5.0, 25.0, 3.0, 4.0, 0.0]")],
    ["normalize gives the unit vector", "values_of(res(1, 1, [[1], [0, 3.0, 4.0, 0.0]]).deriveVectorToVector(\"normalize\")).first.map { |f| f.round(4) }",
     gives("[0.6, 0.8, 0.0]")],
    ["the words of deriveTensorToOneScal",
     "t = res(2, 1, [[1], [0, 1.0, 2.0, 3.0, 0.5, 0.0, 0.0]])\n" \
     "[\"VonMises\", \"MaxShear\", \"MaxPrincipal\", \"MinPrincipal\", \"det\", \"abs\", \"2DMaxShear\", \"2DMaxPrincipal\", \"2DMinPrincipal\", " \
     "\"Component XX\", \"Component YY\", \"Component ZZ\", \"Component XY\", \"Component YX\", \"Component YZ\", \"Component ZY\", \"Component XZ\", \"Component ZX\"]" \
     ".map { |m| values_of(t.deriveTensorToOneScal(m)).first.first.round(4) }",
     gives("[1.9365, 1.1036, 3.0, 0.7929, 5.25, 5.25, 0.7071, 2.2071, 0.7929, 1.0, 2.0, 3.0, 0.5, 0.5, 0.0, 0.0, 0.0, 0.0]")],
    ["a complex tensor takes the components only",
     "t = res(2, 2, [[1], [0] + [1.0] * 12])\n[values_of(t.deriveTensorToOneScal(\"Component XX\")).first, (begin; t.deriveTensorToOneScal(\"det\"); :returned; rescue Exception; :refused; end)]",
     gives("[[1.0, 1.0], :refused]")],
    ["VonMises of a complex tensor is refused", "res(2, 2, [[1], [0] + [1.0] * 12]).deriveTensorToOneScal(\"VonMises\")",
     fails("invalid Method for Complex Result")],
    ["deriveTensorToTwoScals gives two Results",
     "t = res(2, 1, [[1], [0, 1.0, 2.0, 3.0, 0.5, 0.0, 0.0]])\n%w[Principals2D PrincipalsMinMax].map { |m| t.deriveTensorToTwoScals(m).map { |x| x.class } }",
     gives("[[Result, Result]] * 2")],
    ["deriveTensorToTwoScals of a complex tensor is refused", "res(2, 2, [[1], [0] + [1.0] * 12]).deriveTensorToTwoScals(\"Principals2D\")",
     fails("real tensorial results only are accepted")],
    ["deriveTensorToThreeScals gives the three principal values",
     "res(2, 1, [[1], [0, 1.0, 2.0, 3.0, 0.5, 0.0, 0.0]]).deriveTensorToThreeScals(\"Principals\").map { |x| values_of(x).first.first.round(4) }",
     gives("[0.7929, 2.2071, 3.0]")],
    ["method names are matched exactly", "res(2, 1, [[1], [0, 1.0, 2.0, 3.0, 0.5, 0.0, 0.0]]).deriveTensorToThreeScals(\"principals\")",
     fails("invalid method")],
    ["deriveDyadic with a Result",
     "a = scalars(0.5, -0.25)\nb = res(0, 1, [[1], [0, 2.0]], [[3], [0, 3.0]])\n" \
     "%w[min max merge mergeKeepFirst mergeKeepLast].map { |m| values_of(a.deriveDyadic(m, b)).flatten }",
     gives("[[0.5, -0.25, 3.0], [2.0, -0.25, 3.0], [0.5, -0.25, 3.0], [0.5, -0.25, 3.0], [2.0, -0.25, 3.0]]")],
    ["deriveDyadic with a Float", "%w[pow min max].map { |m| values_of(scalars(0.5).deriveDyadic(m, 2.0)).first.first }", gives("[0.25, 0.5, 2.0]")],
    ["deriveDyadic with a Float takes no merge", "scalars(0.5).deriveDyadic(\"merge\", 2.0)", fails("invalid method")],
    ["deriveDyadic refuses an Integer", "scalars(0.5).deriveDyadic(\"pow\", 2)", fails("invalid \"Second\" argument.")],
    ["the vector products", "values_of(res(1, 1, [[1], [0, 3.0, 4.0, 0.0]]).deriveDyadic(\"vectProduct\", res(1, 1, [[1], [0, 0.0, 1.0, 0.0]])))",
     gives("[[0.0, 0.0, 3.0]]")],
    ["the FromTo and Method pairs of deriveByRemapping",
     "c = res(0, 1, [[10], [0, 1.0]], [[11], [0, 3.0]])\n" \
     "%w[CentersToCorners CentersToNodes NodesToCenters NodesToCorners CornersToCenters CornersToNodes MergeLayers MergeLayersKeepId MergeSubLayers MergeSubLayersKeepId].map do |f|\n" \
     "  %w[average sum min max NONE].select { |m| begin; c.deriveByRemapping(f, m, DB); true; rescue Exception; false; end }\nend",
     gives('[%w[NONE], %w[average sum min max], %w[average sum min max], %w[NONE], %w[average sum min max], %w[average sum min max], ' \
           '%w[average sum min max], %w[min max], %w[average sum min max], %w[min max]]')],
    ["min and max need real scalar results", "res(1, 1, [[10], [0, 1.0, 0.0, 0.0]]).deriveByRemapping(\"CentersToNodes\", \"min\", DB)",
     fails("no \"min\" method for vectorial or tensorial Results.")],
    ["calcResultingFM gives the force and the moment about Position",
     "f = res(1, 1, [[\"NONE\", 1], [0, 0.0, 0.0, 1.0]], [[\"NONE\", 2], [0, 0.0, 0.0, 1.0]])\nm = res(1, 1)\n" \
     "[Result.calcResultingFM(DB, f, m, 0), Result.calcResultingFM(DB, f, m, 0, [1.0, 0.0, 0.0])[1], Result.calcResultingFM(DB, f, m, CoordSys.new)[1]]",
     gives("[[[0.0, 0.0, 2.0], [0.0, -1.0, 0.0]], [0.0, 1.0, 0.0], [0.0, -1.0, 0.0]]")],
    ["complex results give Complex components",
     "f = res(1, 2, [[\"NONE\", 1], [0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0]])\nResult.calcResultingFM(DB, f, res(1, 2), 0)[0][2]", gives("Complex(1.0, 1.0)")],
    ["a wrong form of calcResultingFM prints the four usage lines", "Result.calcResultingFM(DB, res(1, 1), res(1, 1))",
     fails("Usage :", "   Result::calcResultingFM(DB,Forces,Moments,Cs,Position)", "   OR Result::calcResultingFM(DB,Forces,Moments,CsId)")],
  ].freeze

  def test_the_statements_of_the_page_hold
    assert_claims(ROWS, SETUP)
  end
end

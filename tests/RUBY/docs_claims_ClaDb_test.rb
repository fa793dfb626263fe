require "docs_claims"

# docs/ruby/ClaDb.md, statement by statement.
class DocsClaimsClaDbTest < Minitest::Test
  include DocsClaims
  extend ClaFixtures

  EDF = File.expand_path("../CLA/dataBase/sample.edf", __dir__)

  # A database of cross_ply_db whose material T300 was erased: its laminate
  # 1 stays, and a calculation of it fails.
  def self.db_without_its_material
    db = cross_ply_db
    db.eraseMaterial("T300")
    db
  end

  def self.edf_file(m, text)
    m.write("db.edf", text)
  end

  # Reads text as an EDF file into cross_ply_db, which a refused read must
  # leave as it was; the refusal goes on to the row.
  def self.refused_edf(m, text)
    db = cross_ply_db
    before = db.getNeutralLines
    db.readEdf(edf_file(m, text))
  rescue Exception
    raise if db.getNeutralLines != before
    raise
  end

  ROWS = [
    # Identifiers
    ["a Float identifier is refused", ->(_) { ClaDb.new.Id = 7.0 }, raises("invalid argument")],
    ["an Integer beyond 32 bits is refused", ->(_) { ClaDb.new.Id = 2**40 }, raises("invalid argument")],
    ["an Array of another length is refused",
     ->(_) { ClaDb.new.Id = [1, "a", 2] }, raises("Array must have two elements")],
    ["the four forms of an identifier come back as given",
     ->(_) { db = ClaDb.new; [12, "name", [12, "name"], nil].map { |i| db.Id = i; db.Id } },
     returns([12, "name", [12, "name"], nil])],
    ["entities are walked nil first, then texts, then by integer and text",
     lambda do |_|
       db = ClaDb.new
       [10, "abc", [2, "x"], 2, nil, -5].each { |i| m = orthotropic(i); db.insertMaterial(m) }
       ids = []
       db.each_materialId { |i| ids << i }
       ids
     end, returns([nil, "abc", -5, 2, [2, "x"], 10])],
    ["a text of any other bytes is saved and read back as it is",
     lambda do |m|
       names = ["a;b", "a,b", "[a]", "a=b", "\"", "a\"b;c", "x\"]", " a\t", "a\rb", "\x01"]
       db = ClaDb.new
       names.each { |n| mat = orthotropic(n); db.insertMaterial(mat) }
       path = m.path("names.ntrl")
       db.writeNeutral(path)
       back = ClaDb.new
       back.readNeutral(path)
       ids = []
       back.each_materialId { |i| ids << i }
       ids.sort == names.sort
     end, returns(true)],
    ["a text holding a double quote followed by a semicolon is refused where it is set, by name",
     ->(_) { load = ClaLoad.new; load.Id = [3, "a\";b"] },
     raises('identifier text "a";b" holds a double quote followed by ";": no neutral file can hold it')],
    ["a load named so in an EDF file is refused, the database as it was",
     ->(m) { refused_edf(m, "[loading]\nname=\";\ntype=LFM\nf1=1\n") },
     raises('identifier text "";" holds a double quote followed by ";": no neutral file can hold it')],
    ["a text holding a line feed is refused, the line feed shown as \\n",
     ->(_) { lam = ClaLam.new; lam.addPly(1, "a\nb", 0.1, 0.0, 0.0) },
     raises('identifier text "a\\nb" holds a line feed: no neutral file can hold it')],
    ["an identifier turns into its text and back",
     ->(_) { [Ulmek.convertIdfierToString([12, "T300"]), Ulmek.convertStringToIdfier("[12,T300]")] },
     returns(["[12,T300]", [12, "T300"]])],
    # Creation
    ["a new database is empty, without identifier, in SI",
     ->(_) { db = ClaDb.new; [db.Id, db.getMaterialsNbr, db.getLaminatesNbr, db.getLoadsNbr, db.getDbUnits["L"]] },
     returns([nil, 0, 0, 0, "m"])],
    ["ClaDb.new takes no argument", ->(_) { ClaDb.new(1) }, raises(ArgumentError)],
    ["a subclass's new gives a ClaDb", ->(_) { Class.new(ClaDb).new.class }, returns(ClaDb)],
    ["a clone is independent and keeps the laminates' properties",
     lambda do |_|
       db = cross_ply_db
       c = db.clone
       abbd = c.getLaminateCopy(1).get_ABBD
       c.eraseMaterial("T300")
       [db.getMaterialsNbr, c.getMaterialsNbr, db.getLaminateCopy(1).get_ABBD == abbd]
     end, returns([1, 0, true])],
    # Materials
    ["insertMaterial returns nil and replaces a material of the same identifier",
     lambda do |_|
       db = cross_ply_db
       m = orthotropic("T300")
       m.fillModuli(ClaFixtures::MODULI.merge("E1" => 1.0e9))
       [db.insertMaterial(m), db.getMaterialsNbr, db.getMaterialCopy("T300").getDataModuli["E1"]]
     end, returns([nil, 1, 1.0e9])],
    ["insertMaterial computes again the laminates that use the material",
     lambda do |_|
       db = cross_ply_db
       before = db.getLaminateCopy(1).get_ABBD[0][0]
       m = orthotropic("T300")
       m.fillModuli(ClaFixtures::MODULI.merge("E1" => 2 * ClaFixtures::MODULI["E1"]))
       db.insertMaterial(m)
       db.getLaminateCopy(1).get_ABBD[0][0] > 1.5 * before
     end, returns(true)],
    ["insertMaterial of a material of undefined stiffness leaves them not calculated",
     lambda do |_|
       db = cross_ply_db
       m = orthotropic("T300")
       m.fillModuli(ClaFixtures::MODULI.merge("E2" => 0.0))
       db.insertMaterial(m)
       db.getLaminateCopy(1).get_ABBD
     end, raises("laminate properties are not calculated yet.")],
    ["eraseMaterial leaves the laminates that use it, not calculated",
     lambda do |_|
       db = db_without_its_material
       [db.getLaminatesNbr, calculated?(db.getLaminateCopy(1))]
     end, returns([1, false])],
    ["insertMaterial refuses anything but a ClaMat",
     ->(_) { ClaDb.new.insertMaterial(ClaLam.new) }, raises('"Mat" argument must be a CLA::Material object.')],
    ["eraseMaterial of an absent identifier is no error", ->(_) { ClaDb.new.eraseMaterial("absent") }, returns(nil)],
    ["getMaterialsNbr gives an Integer", ->(_) { cross_ply_db.getMaterialsNbr }, returns(1)],
    ["getMaterialCopy of an absent identifier fails", ->(_) { ClaDb.new.getMaterialCopy(1) }, raises("ID not found!")],
    ["each_material yields identifiers and copies, and returns nil",
     ->(_) { db = cross_ply_db; seen = []; [db.each_material { |id, mat| seen << [id, mat.class] }, seen] },
     returns([nil, [["T300", ClaMat]]])],
    ["each_material passes over what the block erases and does not visit what it inserts",
     lambda do |_|
       db = cross_ply_db
       db.insertMaterial(orthotropic("U"))
       seen = []
       db.each_materialId { |id| seen << id; db.eraseMaterial("U"); db.insertMaterial(orthotropic("V")) }
       seen
     end, returns(["T300"])],
    ["each_material without a block raises LocalJumpError",
     ->(_) { cross_ply_db.each_material }, raises(LocalJumpError)],
    ["each_material without a block on an empty database returns nil", ->(_) { ClaDb.new.each_material }, returns(nil)],
    # Laminates
    ["insertLaminate of a laminate whose material is missing fails",
     lambda do |_|
       db = cross_ply_db
       lam = ClaLam.new
       lam.Id = 9
       lam.addPly(1, "X", 0.1, 0.0, 0.0)
       db.insertLaminate(lam)
     end, raises("Material not found in DataBase")],
    ["when that calculation fails nothing is stored: a laminate of the same identifier stays as it was",
     lambda do |_|
       db = cross_ply_db
       before = db.getLaminateCopy(1).getNeutralLines
       lam = ClaLam.new
       lam.Id = 1
       lam.addPly(1, "X", 0.1, 0.0, 0.0)
       begin
         db.insertLaminate(lam)
       rescue Exception
         nil
       end
       [db.getLaminatesNbr, db.getLaminateCopy(1).getNeutralLines == before]
     end, returns([1, true])],
    ["insertLaminate returns nil and computes the stored copy",
     lambda do |_|
       db = cross_ply_db
       lam = db.getLaminateCopy(1)
       lam.Id = 2
       [db.insertLaminate(lam), db.getLaminateCopy(2).get_ABBD.size]
     end, returns([nil, 6])],
    ["eraseLaminate of an absent identifier is no error", ->(_) { cross_ply_db.eraseLaminate(99) }, returns(nil)],
    ["getLaminatesNbr gives an Integer", ->(_) { cross_ply_db.getLaminatesNbr }, returns(1)],
    ["getLaminateCopy gives the computed properties and no response",
     ->(_) { lam = cross_ply_db.getLaminateCopy(1); [lam.get_ABBD.size, lam.isMechanicalLoadingDefined] },
     returns([6, false])],
    ["getLaminateCopy of an absent identifier fails",
     ->(_) { cross_ply_db.getLaminateCopy(99) }, raises("ID not found!")],
    ["each_laminate yields identifiers and copies",
     ->(_) { seen = []; cross_ply_db.each_laminate { |id, lam| seen << [id, lam.class] }; seen },
     returns([[1, ClaLam]])],
    ["each_laminateId without a block raises LocalJumpError",
     ->(_) { cross_ply_db.each_laminateId }, raises(LocalJumpError)],
    # Loads
    ["insertLoad stores the shell results too",
     lambda do |_|
       db = ClaDb.new
       ld = ClaLoad.new
       ld.Id = "L"
       r = Result.new
       r.insert([1, 1], [0, 1.0])
       ld.setShellForces(r)
       db.insertLoad(ld)
       db.getLoadCopy("L").getShellForcesCopy.Size
     end, returns(1)],
    ["eraseLoad of an absent identifier is no error", ->(_) { ClaDb.new.eraseLoad("absent") }, returns(nil)],
    ["getLoadsNbr gives an Integer", ->(_) { ClaDb.new.getLoadsNbr }, returns(0)],
    ["getLoadCopy of an absent identifier fails", ->(_) { ClaDb.new.getLoadCopy("absent") }, raises("ID not found!")],
    ["each_load yields identifiers and copies",
     lambda do |_|
       db = ClaDb.new
       ld = ClaLoad.new
       ld.Id = 3
       db.insertLoad(ld)
       seen = []
       db.each_load { |id, l| seen << [id, l.class] }
       seen
     end, returns([[3, ClaLoad]])],
    # Units
    ["getDbUnits gives the default system",
     ->(_) { ClaDb.new.getDbUnits },
     returns({"E"=>"J", "F"=>"N", "L"=>"m", "M"=>"kg", "T"=>"\xB0C".b, "W"=>"%w", "t"=>"s"})],
    ["setDbUnits relabels the database alone; NONE takes the unit away",
     lambda do |_|
       db = cross_ply_db
       db.setDbUnits({ "L" => "NONE" })
       [db.getDbUnits["L"], db.getMaterialCopy("T300").getUnits["L"]]
     end, returns(["NONE", "m"])],
    ["setDbUnits and setUnitsAllEntities refuse an unknown unit name, the database as it was",
     lambda do |_|
       db = cross_ply_db
       before = db.getNeutralLines
       %i[setDbUnits setUnitsAllEntities setUnitsAllMaterials].map do |m|
         db.send(m, { "L" => "mmm" })
       rescue Exception
         db.getNeutralLines == before
       end
     end, returns([true, true, true])],
    ["the refusal names the unit", ->(_) { cross_ply_db.setDbUnits({ "L" => "mmm" }) },
     raises('unknown unit "mmm" for "L"')],
    ["setUnitsAllEntities relabels everything, the database too, converting nothing",
     lambda do |_|
       db = cross_ply_db
       db.setUnitsAllEntities({ "L" => "NONE", "zz" => "q" })
       [db.getDbUnits["L"], db.getMaterialCopy("T300").getUnits["L"], db.getLaminateCopy(1).getUnits["L"],
        db.getLaminateCopy(1).getPlyData(0)[2] == f32(1.25e-4), db.getLaminateCopy(1).get_ABBD.size]
     end, returns(["NONE", "NONE", "NONE", true, 6])],
    ["setUnitsAllMaterials leaves the database's own units",
     lambda do |_|
       db = cross_ply_db
       db.setUnitsAllMaterials({ "L" => "mm" })
       [db.getDbUnits["L"], db.getMaterialCopy("T300").getUnits["L"], db.getLaminateCopy(1).getUnits["L"]]
     end, returns(["m", "mm", "m"])],
    ["setUnitsAllMaterials does not compute the laminates again: their ABD stays until calcLaminateProperties",
     lambda do |_|
       db = cross_ply_db
       before = db.getLaminateCopy(1).get_ABBD
       db.setUnitsAllMaterials({ "L" => "mm", "M" => "t" })
       lam = db.getLaminateCopy(1)
       stale = lam.get_ABBD == before
       lam.calcLaminateProperties(db)
       [stale, lam.get_ABBD[0][0] / before[0][0]]
     end, gives { |stale, ratio| stale && (ratio / 1.0e6 - 1).abs < 1e-5 }],
    ["changeUnitsAllEntities converts everything into N, mm, t, s",
     lambda do |_|
       db = cross_ply_db
       db.changeUnitsAllEntities({ "L" => "mm", "M" => "t" })
       [db.getDbUnits["L"], db.getMaterialCopy("T300").getDataModuli["E1"], db.getLaminateCopy(1).getPlyData(0)[2]]
     end, returns(["mm", 130000.0, 0.125])],
    ["changeUnitsAllEntities refuses an unknown unit name and changes nothing",
     lambda do |_|
       db = cross_ply_db
       before = db.getNeutralLines
       begin
         db.changeUnitsAllEntities({ "L" => "mmm" })
       rescue Exception
         raise if db.getNeutralLines != before
         raise
       end
     end, raises('unknown unit "mmm" for "L"')],
    ["changeUnitsAllMaterials refuses an unknown unit name",
     ->(_) { cross_ply_db.changeUnitsAllMaterials({ "L" => "mmm" }) }, raises('unknown unit "mmm" for "L"')],
    ["changeUnitsAllLaminates refuses an unknown unit name",
     ->(_) { cross_ply_db.changeUnitsAllLaminates({ "L" => "mmm" }) }, raises('unknown unit "mmm" for "L"')],
    ["changeUnitsAllLoads refuses an unknown unit name",
     ->(_) { cross_ply_db.changeUnitsAllLoads({ "L" => "mmm" }) }, raises('unknown unit "mmm" for "L"')],
    ["changeUnitsAllMaterials leaves the database's own units",
     lambda do |_|
       db = cross_ply_db
       db.changeUnitsAllMaterials({ "L" => "mm" })
       [db.getDbUnits["L"], db.getMaterialCopy("T300").getUnits["L"]]
     end, returns(["m", "mm"])],
    ["a unit call that fails on one entity leaves the database as it was",
     lambda do |_|
       db = db_without_its_material
       before = db.getNeutralLines
       %i[setUnitsAllLaminates setUnitsAllEntities changeUnitsAllLaminates changeUnitsAllEntities].map do |m|
         begin
           db.send(m, { "L" => "mm" })
           :returned
         rescue Exception
           db.getNeutralLines == before
         end
       end
     end, returns([true, true, true, true])],
    # Files and neutral lines
    ["files of versions 1;0;0, 1;1;0 and 1;2;0 are read",
     lambda do |_|
       lines = cross_ply_db.getNeutralLines
       %w[1;0;0 1;1;0 1;2;0].map { |v| db = ClaDb.new; db.initWithNeutralLines(["version=#{v}"] + lines[1..]); db.getLaminatesNbr }
     end, returns([1, 1, 1])],
    ["readNeutral replaces the content by the file's",
     lambda do |m|
       path = m.path("db.ntrl")
       src = cross_ply_db
       src.Id = 5
       src.writeNeutral(path)
       db = ClaDb.new
       db.insertLoad(ClaLoad.new)
       db.readNeutral(path)
       [db.Id, db.getMaterialsNbr, db.getLaminatesNbr, db.getLoadsNbr]
     end, returns([5, 1, 1, 0])],
    ["writeNeutral writes the lines of getNeutralLines",
     lambda do |m|
       path = m.path("db.ntrl")
       db = cross_ply_db
       [db.writeNeutral(path), File.binread(path).lines.map(&:chomp) == db.getNeutralLines.map(&:b)]
     end, returns([nil, true])],
    ["writeNeutral: values written with 7 significant digits read back to them, the lines as written",
     lambda do |m|
       db = ClaDb.new
       mat = ClaMat.new
       mat.Id = 1
       mat.Type = "isotropic"
       mat.fillModuli({ "E" => 123_456.78, "nu" => 0.3 })
       mat.fillAllowables({ "s1t" => 16_777_217.0, "s2t" => Float::NAN })
       db.insertMaterial(mat)
       path = m.path("db.ntrl")
       db.writeNeutral(path)
       back = ClaDb.new
       back.readNeutral(path)
       read = back.getMaterialCopy(1)
       [File.binread(path).lines.map(&:strip).grep(/\A(E|s1t|s2t)=/n), read.getDataModuli["E"],
        read.getDataAllowables["s1t"], read.getDataAllowables["s2t"].nan?, back.getNeutralLines == db.getNeutralLines]
     end, returns([["E=1.234568e+005", "s1t=1.677722e+007", "s2t=nan"], [123_456.8].pack("f").unpack1("f"),
                   16_777_220.0, true, true])],
    ["writeNeutral to a file that cannot be opened fails",
     ->(_) { cross_ply_db.writeNeutral("/nonexistent/dir/db.ntrl") },
     raises('cannot open file "/nonexistent/dir/db.ntrl" (No such file or directory).')],
    ["writeNeutral of a material without type fails",
     lambda do |m|
       db = ClaDb.new
       mat = ClaMat.new
       mat.Id = 1
       db.insertMaterial(mat)
       db.writeNeutral(m.path("db.ntrl"))
     end, raises("invalid material type")],
    ["initWithNeutralLines of an empty Array empties the database",
     ->(_) { db = cross_ply_db; db.initWithNeutralLines([]); [db.getMaterialsNbr, db.getLaminatesNbr, db.getLoadsNbr] },
     returns([0, 0, 0])],
    ["getNeutralLines begins with the version, identifier and units lines",
     ->(_) { ClaDb.new.getNeutralLines },
     gives { |v| v.map(&:b) == ["version=1;2;0", "ID=[]", "UNITS=[E=J;F=N;L=m;M=kg;T=\xB0C;W=%w;t=s]"].map(&:b) }],
    ["readEdf adds to what the database holds, in the default units",
     lambda do |_|
       db = cross_ply_db
       db.readEdf(EDF)
       [db.getMaterialsNbr, db.getLaminatesNbr, db.getLoadsNbr, db.getMaterialCopy("UD").getUnits["L"]]
     end, returns([3, 2, 1, "m"], prints: 'line 26: unknown section "[notes]" dropped')],
    ["readEdf reports a loading it does not support and stores nothing for it",
     lambda do |m|
       db = ClaDb.new
       db.readEdf(edf_file(m, "[loading]\nname=L\ntype=ZZZ\n"))
       db.getLoadsNbr
     end, returns(0, prints: ['unsupported loading: "ZZZ"'])],
    ["readEdf fails on a ply of an unknown mechanical code",
     ->(m) { ClaDb.new.readEdf(edf_file(m, "[ply]\nname=A\nmechanical=XX\nE1=1\n")) },
     raises('unsupported material type: "XX".')],
    ["readEdf fails on a laminate whose layers do not give its plies, the database as it was",
     lambda do |m|
       refused_edf(m, "[ply]\nname=ALU\nmechanical=PI\nE1=70000\nn12=0.25\n[laminate]\nname=L\n" \
                      "layers=7\n-layer\nmodifier=LY\nply=ALU\nthickness=1\n")
     end, raises('Does not insert laminate "L"', "nbrLayers = 7")],
    ["readEdf fails on a laminate of groups that no marker closes, the database as it was",
     lambda do |m|
       refused_edf(m, "[ply]\nname=ALU\nmechanical=PI\nE1=70000\nn12=0.25\n[laminate]\nname=L\n" \
                      "layers=1\n#{"-layer\nmodifier=BS\n" * 40}-layer\nmodifier=LY\nply=ALU\nthickness=1\n")
     end, raises('line 88: group opened by "BS" not closed')],
    ["a file written after eraseMaterial reads back, the laminate not calculated",
     lambda do |_|
       db = db_without_its_material
       back = ClaDb.new
       back.initWithNeutralLines(db.getNeutralLines)
       [back.getNeutralLines == db.getNeutralLines, calculated?(back.getLaminateCopy(1))]
     end, returns([true, false])],
    ["a laminate block before its material's is computed when the material is read",
     lambda do |_|
       lines = cross_ply_db.getNeutralLines
       mat = lines.index("BEGIN Material")..lines.index("END Material")
       lam = lines.index("BEGIN Laminate")..lines.index("END Laminate")
       db = ClaDb.new
       db.initWithNeutralLines(lines[0...mat.first] + lines[lam] + lines[mat])
       db.getLaminateCopy(1).get_ABBD.size
     end, returns(6)],
    ["readEdf of a file that cannot be read fails",
     ->(_) { cross_ply_db.readEdf("/nonexistent/x.edf") }, raises("impossible to open file")],
    ["readEdf of a file holding a fault fails, the database left as it was",
     lambda do |m|
       refused_edf(m, "[ply]\nname=ALU\nmechanical=PI\nE1=70000\nn12=0.25\n[laminate]\nname=p\nlayers=1\n" \
                      "-layer\nmodifier=LY\nply=ALU\nthickness=abc\n")
     end, raises('no number in "thickness=abc"')]
  ].freeze

  def test_the_statements_of_the_page_hold
    assert_claims(ROWS)
  end
end

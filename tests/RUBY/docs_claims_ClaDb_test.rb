require "docs_claims"

# docs/ruby/ClaDb.md, statement by statement.
class DocsClaimsClaDbTest < Minitest::Test
  include DocsClaims
  extend DocsClaims::Outcomes

  SETUP = <<~RUBY
    EDF = File.expand_path("tests/CLA/dataBase/sample.edf", #{File.expand_path('../..', __dir__).inspect})
    # A database of cross_ply_db and the laminate 9, stored although its
    # material "X" is missing.
    def db_with_stray_laminate
      db = cross_ply_db
      lam = ClaLam.new
      lam.Id = 9
      lam.addPly(1, "X", 0.1, 0.0, 0.0)
      begin
        db.insertLaminate(lam)
      rescue Exception
      end
      db
    end
    def edf_file(text)
      path = File.join(Dir.mktmpdir, "db.edf")
      File.write(path, text)
      path
    end
  RUBY

  ROWS = [
    # Identifiers
    ["a Float identifier is refused", "ClaDb.new.Id = 7.0", fails("invalid argument")],
    ["an Integer beyond 32 bits is refused", "ClaDb.new.Id = 2**40", fails("invalid argument")],
    ["an Array of another length is refused", "ClaDb.new.Id = [1, \"a\", 2]", fails("Array must have two elements")],
    ["the four forms of an identifier come back as given",
     "db = ClaDb.new\n[12, \"name\", [12, \"name\"], nil].map { |i| db.Id = i; db.Id }",
     gives('[12, "name", [12, "name"], nil]')],
    ["entities are walked nil first, then texts, then by integer and text",
     "db = ClaDb.new\n[10, \"abc\", [2, \"x\"], 2, nil, -5].each { |i| m = orthotropic(i); db.insertMaterial(m) }\n" \
     "ids = []\ndb.each_materialId { |i| ids << i }\nids",
     gives('[nil, "abc", -5, 2, [2, "x"], 10]')],
    ["an identifier turns into its text and back",
     "[Ulmek.convertIdfierToString([12, \"T300\"]), Ulmek.convertStringToIdfier(\"[12,T300]\")]",
     gives('["[12,T300]", [12, "T300"]]')],
    # Creation
    ["a new database is empty, without identifier, in SI",
     "db = ClaDb.new\n[db.Id, db.getMaterialsNbr, db.getLaminatesNbr, db.getLoadsNbr, db.getDbUnits[\"L\"]]",
     gives('[nil, 0, 0, 0, "m"]')],
    ["ClaDb.new takes no argument", "ClaDb.new(1)", raises(ArgumentError)],
    ["a subclass's new gives a ClaDb", "Class.new(ClaDb).new.class", gives("ClaDb")],
    ["a clone is independent and keeps the laminates' properties",
     "db = cross_ply_db\nc = db.clone\nc.eraseMaterial(\"T300\")\n[db.getMaterialsNbr, c.getMaterialsNbr, c.getLaminateCopy(1).get_ABBD.size]",
     gives("[1, 0, 6]")],
    # Materials
    ["insertMaterial returns nil and replaces a material of the same identifier",
     "db = cross_ply_db\nm = orthotropic(\"T300\")\nm.fillModuli(MODULI.merge(\"E1\" => 1.0e9))\n" \
     "[db.insertMaterial(m), db.getMaterialsNbr, db.getMaterialCopy(\"T300\").getDataModuli[\"E1\"]]",
     gives("[nil, 1, 1.0e9]")],
    ["insertMaterial refuses anything but a ClaMat", "ClaDb.new.insertMaterial(ClaLam.new)",
     fails("\"Mat\" argument must be a CLA::Material object.")],
    ["eraseMaterial of an absent identifier is no error", "ClaDb.new.eraseMaterial(\"absent\")", gives("nil")],
    ["getMaterialsNbr gives an Integer", "cross_ply_db.getMaterialsNbr", gives("1")],
    ["getMaterialCopy of an absent identifier fails", "ClaDb.new.getMaterialCopy(1)", fails("ID not found!")],
    ["each_material yields identifiers and copies, and returns nil",
     "db = cross_ply_db\nseen = []\n[db.each_material { |id, mat| seen << [id, mat.class] }, seen]",
     gives('[nil, [["T300", ClaMat]]]')],
    ["each_material passes over what the block erases and does not visit what it inserts",
     "db = cross_ply_db\ndb.insertMaterial(orthotropic(\"U\"))\nseen = []\n" \
     "db.each_materialId { |id| seen << id; db.eraseMaterial(\"U\"); db.insertMaterial(orthotropic(\"V\")) }\nseen",
     gives('["T300"]')],
    ["each_material without a block raises LocalJumpError", "cross_ply_db.each_material", raises(LocalJumpError)],
    ["each_material without a block on an empty database returns nil", "ClaDb.new.each_material", gives("nil")],
    # Laminates
    ["insertLaminate of a laminate whose material is missing fails",
     "db = cross_ply_db\nlam = ClaLam.new\nlam.Id = 9\nlam.addPly(1, \"X\", 0.1, 0.0, 0.0)\ndb.insertLaminate(lam)",
     fails("Material not found in DataBase")],
    ["that laminate stays stored, its properties not calculated",
     "db = db_with_stray_laminate\n[db.getLaminatesNbr, (begin; db.getLaminateCopy(9).get_ABBD; :calculated; rescue Exception; :not_calculated; end)]",
     gives("[2, :not_calculated]")],
    ["insertLaminate returns nil and computes the stored copy",
     "db = cross_ply_db\nlam = db.getLaminateCopy(1)\nlam.Id = 2\n[db.insertLaminate(lam), db.getLaminateCopy(2).get_ABBD.size]",
     gives("[nil, 6]")],
    ["eraseLaminate of an absent identifier is no error", "cross_ply_db.eraseLaminate(99)", gives("nil")],
    ["getLaminatesNbr gives an Integer", "cross_ply_db.getLaminatesNbr", gives("1")],
    ["getLaminateCopy gives the computed properties and no response",
     "lam = cross_ply_db.getLaminateCopy(1)\n[lam.get_ABBD.size, lam.isMechanicalLoadingDefined]", gives("[6, false]")],
    ["getLaminateCopy of an absent identifier fails", "cross_ply_db.getLaminateCopy(99)", fails("ID not found!")],
    ["each_laminate yields identifiers and copies",
     "seen = []\ncross_ply_db.each_laminate { |id, lam| seen << [id, lam.class] }\nseen", gives("[[1, ClaLam]]")],
    ["each_laminateId without a block raises LocalJumpError", "cross_ply_db.each_laminateId", raises(LocalJumpError)],
    # Loads
    ["insertLoad stores the shell results too",
     "db = ClaDb.new\nld = ClaLoad.new\nld.Id = \"L\"\nr = Result.new\nr.insert([1, 1], [0, 1.0])\nld.setShellForces(r)\n" \
     "db.insertLoad(ld)\ndb.getLoadCopy(\"L\").getShellForcesCopy.Size",
     gives("1")],
    ["eraseLoad of an absent identifier is no error", "ClaDb.new.eraseLoad(\"absent\")", gives("nil")],
    ["getLoadsNbr gives an Integer", "ClaDb.new.getLoadsNbr", gives("0")],
    ["getLoadCopy of an absent identifier fails", "ClaDb.new.getLoadCopy(\"absent\")", fails("ID not found!")],
    ["each_load yields identifiers and copies",
     "db = ClaDb.new\nld = ClaLoad.new\nld.Id = 3\ndb.insertLoad(ld)\nseen = []\ndb.each_load { |id, l| seen << [id, l.class] }\nseen",
     gives("[[3, ClaLoad]]")],
    # Units
    ["getDbUnits gives the default system",
     "ClaDb.new.getDbUnits",
     gives('{"E"=>"J", "F"=>"N", "L"=>"m", "M"=>"kg", "T"=>"\xB0C".b, "W"=>"%w", "t"=>"s"}')],
    ["setDbUnits relabels the database alone; an unknown unit name leaves it without unit",
     "db = cross_ply_db\ndb.setDbUnits({ \"L\" => \"mmm\" })\n[db.getDbUnits[\"L\"], db.getMaterialCopy(\"T300\").getUnits[\"L\"]]",
     gives('["NONE", "m"]')],
    ["setUnitsAllEntities relabels everything, the database too, converting nothing",
     "db = cross_ply_db\ndb.setUnitsAllEntities({ \"L\" => \"mmm\", \"zz\" => \"q\" })\n" \
     "[db.getDbUnits[\"L\"], db.getMaterialCopy(\"T300\").getUnits[\"L\"], db.getLaminateCopy(1).getUnits[\"L\"], " \
     "db.getLaminateCopy(1).getPlyData(0)[2] == f32(1.25e-4), db.getLaminateCopy(1).get_ABBD.size]",
     gives('["NONE", "NONE", "NONE", true, 6]')],
    ["setUnitsAllMaterials leaves the database's own units",
     "db = cross_ply_db\ndb.setUnitsAllMaterials({ \"L\" => \"mm\" })\n[db.getDbUnits[\"L\"], db.getMaterialCopy(\"T300\").getUnits[\"L\"], db.getLaminateCopy(1).getUnits[\"L\"]]",
     gives('["m", "mm", "m"]')],
    ["changeUnitsAllEntities converts everything into N, mm, t, s",
     "db = cross_ply_db\ndb.changeUnitsAllEntities({ \"L\" => \"mm\", \"M\" => \"t\" })\n" \
     "[db.getDbUnits[\"L\"], db.getMaterialCopy(\"T300\").getDataModuli[\"E1\"], db.getLaminateCopy(1).getPlyData(0)[2]]",
     gives('["mm", 130000.0, 0.125]')],
    ["changeUnitsAllEntities refuses an unknown unit name and changes nothing",
     "db = cross_ply_db\nbefore = db.getNeutralLines\nbegin\n  db.changeUnitsAllEntities({ \"L\" => \"mmm\" })\n" \
     "rescue Exception\n  raise if db.getNeutralLines != before\n  raise\nend",
     fails("unknown unit \"mmm\" for \"L\"")],
    ["changeUnitsAllMaterials refuses an unknown unit name", "cross_ply_db.changeUnitsAllMaterials({ \"L\" => \"mmm\" })",
     fails("unknown unit \"mmm\" for \"L\"")],
    ["changeUnitsAllLaminates refuses an unknown unit name", "cross_ply_db.changeUnitsAllLaminates({ \"L\" => \"mmm\" })",
     fails("unknown unit \"mmm\" for \"L\"")],
    ["changeUnitsAllLoads refuses an unknown unit name", "cross_ply_db.changeUnitsAllLoads({ \"L\" => \"mmm\" })",
     fails("unknown unit \"mmm\" for \"L\"")],
    ["changeUnitsAllMaterials leaves the database's own units",
     "db = cross_ply_db\ndb.changeUnitsAllMaterials({ \"L\" => \"mm\" })\n[db.getDbUnits[\"L\"], db.getMaterialCopy(\"T300\").getUnits[\"L\"]]",
     gives('["m", "mm"]')],
    ["a unit call that fails on one entity leaves the database as it was",
     "db = db_with_stray_laminate\nbefore = db.getNeutralLines\n" \
     "%i[setUnitsAllLaminates setUnitsAllEntities changeUnitsAllLaminates changeUnitsAllEntities].map do |m|\n" \
     "  begin\n    db.send(m, { \"L\" => \"mm\" })\n    :returned\n  rescue Exception\n    db.getNeutralLines == before\n  end\nend",
     gives("[true, true, true, true]")],
    # Files and neutral lines
    ["files of versions 1;0;0, 1;1;0 and 1;2;0 are read",
     "lines = cross_ply_db.getNeutralLines\n%w[1;0;0 1;1;0 1;2;0].map { |v| db = ClaDb.new; db.initWithNeutralLines([\"version=\#{v}\"] + lines[1..]); db.getLaminatesNbr }",
     gives("[1, 1, 1]")],
    ["readNeutral replaces the content by the file's",
     "path = File.join(Dir.mktmpdir, \"db.ntrl\")\nsrc = cross_ply_db\nsrc.Id = 5\nsrc.writeNeutral(path)\n" \
     "db = ClaDb.new\ndb.insertLoad(ClaLoad.new)\ndb.readNeutral(path)\n[db.Id, db.getMaterialsNbr, db.getLaminatesNbr, db.getLoadsNbr]",
     gives("[5, 1, 1, 0]")],
    ["writeNeutral writes the lines of getNeutralLines",
     "path = File.join(Dir.mktmpdir, \"db.ntrl\")\ndb = cross_ply_db\n[db.writeNeutral(path), File.binread(path).lines.map(&:chomp) == db.getNeutralLines.map(&:b)]",
     gives("[nil, true]")],
    ["writeNeutral to a file that cannot be opened fails", "cross_ply_db.writeNeutral(\"/nonexistent/dir/db.ntrl\")",
     fails("cannot open file \"/nonexistent/dir/db.ntrl\" for writing.")],
    ["writeNeutral of a material without type fails",
     "db = ClaDb.new\nm = ClaMat.new\nm.Id = 1\ndb.insertMaterial(m)\ndb.writeNeutral(File.join(Dir.mktmpdir, \"db.ntrl\"))",
     fails("invalid material type")],
    ["initWithNeutralLines of an empty Array empties the database",
     "db = cross_ply_db\ndb.initWithNeutralLines([])\n[db.getMaterialsNbr, db.getLaminatesNbr, db.getLoadsNbr]", gives("[0, 0, 0]")],
    ["getNeutralLines begins with the version, identifier and units lines",
     "ClaDb.new.getNeutralLines", holds('v.map(&:b) == ["version=1;2;0", "ID=[]", "UNITS=[E=J;F=N;L=m;M=kg;T=\xB0C;W=%w;t=s]"].map(&:b)')],
    ["readEdf adds to what the database holds, in the default units",
     "db = cross_ply_db\ndb.readEdf(EDF)\n[db.getMaterialsNbr, db.getLaminatesNbr, db.getLoadsNbr, db.getMaterialCopy(\"UD\").getUnits[\"L\"]]",
     gives('[3, 2, 1, "m"]', prints: "line 26: unknown section \"[notes]\" dropped")],
    ["readEdf reports sections it does not support and stores nothing for them",
     "db = ClaDb.new\ndb.readEdf(edf_file(\"[ply]\\nname=A\\nmechanical=XX\\nE1=1\\n[loading]\\nname=L\\ntype=ZZZ\\n\"))\n" \
     "[db.getMaterialsNbr, db.getLoadsNbr]",
     gives("[0, 0]", prints: ["unsupported material type: \"XX\".", "unsupported loading: \"ZZZ\""])],
    ["readEdf of a file that cannot be read fails", "cross_ply_db.readEdf(\"/nonexistent/x.edf\")",
     fails("impossible to open file")],
    ["readEdf of a file holding a fault fails, the database left as it was",
     "db = cross_ply_db\nbefore = db.getNeutralLines\nbegin\n" \
     "  db.readEdf(edf_file(\"[ply]\\nname=ALU\\nmechanical=PI\\nE1=70000\\nn12=0.25\\n[laminate]\\nname=p\\nlayers=1\\n" \
     "-layer\\nmodifier=LY\\nply=ALU\\nthickness=abc\\n\"))\nrescue Exception\n  raise if db.getNeutralLines != before\n  raise\nend",
     fails("no number in \"thickness=abc\"")],
  ].freeze

  def test_the_statements_of_the_page_hold
    assert_claims(ROWS, SETUP)
  end
end

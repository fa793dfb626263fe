require "docs_claims"
require "stringio"

# docs/errors.md: how a failure reaches a script, Ruby's own errors, the
# checks of the arguments, where the printed lines go, the units and the
# verbosity.
class DocsClaimsErrorsTest < Minitest::Test
  include DocsClaims
  NMM = { "L" => "mm", "M" => "t" }.freeze
  EDF = File.expand_path("../CLA/dataBase/sample.edf", __dir__)
  DEFAULT_UNITS = { "E" => "J", "F" => "N", "L" => "m", "M" => "kg", "T" => "\xB0C".b, "W" => "%w", "t" => "s" }.freeze

  # The exception a call raises, as [class, message].
  def self.failure
    yield
    :returned
  rescue Exception => e
    [e.class, e.message]
  end

  # An isotropic material of E 70000 in the units given.
  def self.material(units)
    mat = Pelomarix::ClaMat.new
    mat.setUnits(units)
    mat.Id = "AL"
    mat.Type = "isotropic"
    mat.fillModuli({ "E" => 70000.0, "nu" => 0.3 })
    mat
  end

  def self.modulus(mat)
    mat.getNeutralLines.grep(/\A   E=/).first
  end

  # A database of that material in the units given, and a laminate of one
  # ply of it, 1.0 thick, in the units given.
  def self.one_ply(db_units, lam_units = NMM)
    db = Pelomarix::ClaDb.new
    db.setDbUnits(db_units)
    db.insertMaterial(material(NMM))
    lam = Pelomarix::ClaLam.new
    lam.setUnits(lam_units)
    lam.addPly(1, "AL", 1.0, 0.0, 1.0)
    lam.calcLaminateProperties(db)
    [db, lam]
  end

  # The membrane strains of that laminate under Nxx given in the units given.
  def self.strains(nxx, units)
    db, lam = one_ply(NMM)
    ld = Pelomarix::ClaLoad.new
    ld.setUnits(units)
    ld.setMembrane([nxx, 0.0, 0.0], "FM", "FM", "FM")
    lam.calcResponse(db, 0.0, ld, true, false, false)
    [lam.getNormalStrains, lam.getNormalForces]
  end

  # The equivalent stress of one ply stress sxx, read in the units of the
  # database.
  def self.equivalent(sxx, db_units)
    db, lam = one_ply(db_units)
    s = Pelomarix::Result.new
    s.TensorOrder = 2
    s.Format = 1
    s.insert([10, "NONE", 1, "Bottom"], [0, sxx, 0.0, 0.0, 0.0, 0.0, 0.0])
    lam.calcFiniteElementCriteria(db, s, 1.0, [["eq", "VonMises2D", "EQ", false, true]])["eq"].getData[0][5]
  end

  KEPT = "$ kept\n"

  # The files of a row's folder, but the one that takes what the library
  # prints.
  def self.files(m)
    Dir.children(m.dir).reject { |f| f == "stdout" }.sort.to_h { |f| [f, File.binread(m.path(f))] }
  end

  # Runs the call on a folder holding keep.bdf; raises when the call made,
  # changed or removed a file there.
  def self.untouched(m)
    keep = m.write("keep.bdf", KEPT)
    before = files(m)
    yield keep
  ensure
    raise "a file changed" unless files(m) == before
  end

  # The statement of the page on a text that holds a zero byte, for a call.
  def self.zero_byte(what)
    "Arguments: a text that holds a zero byte is refused by its argument's name, nothing changed: #{what}"
  end

  ROWS = [
    ["Numbers: values are held in single precision, the Float given comes back rounded",
     lambda do |m|
       lam = Pelomarix::ClaLam.new
       lam.setRefH(0.3)
       [lam.getRefH, m.scalar(1 => 0.3).getData.first.last]
     end, returns([0.30000001192092896] * 2)],
    ["Numbers: a value beyond the range is Infinity: Ulmek.exp of 89.0",
     ->(m) { Pelomarix::Ulmek.exp(m.scalar(1 => 89.0)).getData.first.last }, returns(Float::INFINITY)],
    ["How a failed call reaches the script: Exception with its one fixed message",
     ->(m) { failure { m.nastran.getGroupCopy("x") } }, returns([Exception, RAISED])],
    ["How a failed call reaches the script: a bare rescue does not catch it",
     lambda do |m|
       m.nastran.getGroupCopy("x")
     rescue StandardError
       :caught
     end, raises],
    ["How a failed call reaches the script: the lines of the place that found the fault, then the trace",
     ->(_) { Pelomarix::ClaDb.new.getMaterialCopy("x") },
     raises("Error in function cClaDb_getMaterialCopy (CLA/RUBY/claDb_wrapper:", "   ID not found!",
              "Error caught in :  CLA/RUBY/claDb_wrapper:", "   in function :  cClaDb_getMaterialCopy", "   with message :  ")],
    ["How a failed call reaches the script: a refused argument by its name, then Problems detected in",
     ->(_) { Pelomarix::ClaLoad.new.setT("noFem", 20) },
     raises("Error in function cClaLoad_setT :", '   "Tinf" argument must be a Real object.', "Problems detected in cClaLoad_setT")],
    ["How a failed call reaches the script: the Usage : lines of a method of several calling forms",
     ->(_) { Pelomarix::ClaLam.new.calcResponse }, raises("Usage :", "   OR lam.calcResponse(DB,Angle,LD)")],
    ["How a failed call reaches the script: a message naming the method: Problems detected in cResult_...",
     ->(m) { failure { m.scalar(1 => 1.0).extractResultForNbrVals("bogus", 1) } },
     returns([Exception, "Problems detected in cResult_extractResultForNbrVals"])],
    ["How a failed call reaches the script: a message naming the method: the switches",
     lambda do |_|
       [failure { Pelomarix::NastranDb.enableBulkCards(:x) }, failure { Pelomarix::DataBase.disableSubLayersReading(3) }]
     end, returns([[Exception, "cNastranDb_enableBulkCards"],
                     [Exception, "cDataBase_disableSubLayersReading: bad conversion of arguments"]])],
    ["How a failed call reaches the script: a unit change that fails changes nothing",
     lambda do |_|
       db = Pelomarix::ClaDb.new
       db.insertMaterial(material(NMM))
       failure { db.changeUnitsAllEntities({ "L" => "mmm" }) }
       [db.getDbUnits["L"], modulus(db.getMaterialCopy("AL"))]
     end, returns(["m", "   E=7.000000e+004"])],
    ["Rescuing: a wrong number of arguments to a method of fixed arity", ->(_) { Pelomarix::ClaDb.new(1) },
     raises(ArgumentError)],
    ["Rescuing: setToCombili has a fixed arity", ->(_) { Pelomarix::ClaLoad.new.setToCombili(0.0, 0.0, []) },
     raises(ArgumentError)],
    ["Rescuing: the methods of a variable count fail as above", ->(_) { Pelomarix::ClaLoad.new.setMembrane },
     raises("invalid number of arguments.")],
    ["Rescuing: an iterator without a block", ->(m) { m.nastran.each_nodeId }, raises(LocalJumpError)],
    ["Rescuing: an iterator without a block on an empty object", ->(_) { Pelomarix::ClaDb.new.each_material },
     returns(nil)],
    ["Rescuing: an exception of the block passes through unchanged",
     ->(m) { m.nastran.each_nodeId { raise ArgumentError, "mine" } }, raises(ArgumentError)],
    ["Rescuing: break out of an iterator", ->(m) { m.nastran.each_nodeId { |i| break i * 10 } }, returns(10)],
    ["Rescuing: allocate raises TypeError", ->(_) { [Pelomarix::Group, Pelomarix::ClaMat, Pelomarix::NastranDb].map { |k| failure { k.allocate }[0] } },
     returns([TypeError, TypeError, TypeError])],
    ["Rescuing: DataBase.allocate gives an object that every method refuses",
     ->(_) { Pelomarix::DataBase.allocate.NbrGroups }, raises('"Self" argument must be a Specific DataBase object.')],
    ["Arguments: 0 is refused where 0.0 is taken", ->(_) { Pelomarix::ClaLoad.new.setT("noFem", 0) },
     raises('"Tinf" argument must be a Real object.')],
    ["Arguments: an Integer beyond 32 bits", ->(m) { m.nastran.getNodeRcId(2**32 + 1) }, raises],
    ["Arguments: nil is refused for a flag", ->(_) { Pelomarix::SamcefDb.new.readSamcefDat(SAMCEF_DECK, nil) },
     raises('"GroupsAlso" argument must be "true" or "false".')],
    ["Arguments: a Hash of values holds Floats", ->(_) { Pelomarix::ClaMat.new.fillModuli({ "E1" => 130000 }) },
     raises('argument must be a Hash(String,Float) object.')],
    ["Arguments: a Hash of units holds Strings", ->(_) { Pelomarix::ClaMat.new.setUnits({ "L" => 3 }) },
     raises('argument must be a Hash(String,String) object.')],
    ["Arguments: an object of exactly the class asked for", ->(m) { m.nastran.addGroupCopy(Pelomarix::Result.new) },
     raises('"Grp" argument must be a Group object.')],
    [zero_byte("a file name to write"),
     ->(m) { untouched(m) { |keep| Pelomarix::NastranDb.writeNastranCard("#{keep}\0.new", "w", "", "", "FORCE", [1]) } },
     raises("Error in function cNastranDb_writeNastranCard :", '   "FileName" argument holds a zero byte.',
            message: "cNastranDb_writeNastranCard")],
    [zero_byte("an open mode"),
     ->(m) { untouched(m) { |keep| Pelomarix::NastranDb.writeNastranCard(keep, "w\0+", "", "", "FORCE", [1]) } },
     raises('"OpenMode" argument holds a zero byte.', message: "cNastranDb_writeNastranCard")],
    [zero_byte("the field of a card"),
     ->(m) { untouched(m) { |keep| Pelomarix::NastranDb.writeNastranCard(keep, "w", "", "", "PARAM", ["POST\0", -1]) } },
     raises('"Values" argument holds a zero byte.', message: "cNastranDb_writeNastranCard")],
    [zero_byte("the file and the entities of writeBdfLines"),
     lambda do |m|
       db = m.nastran
       untouched(m) do |keep|
         [["#{keep}\0.new", "All"], [keep, "Nodes\0Elements"]].map do |file, entities|
           db.writeBdfLines(file, "w", "", "", entities)
         rescue Exception
           :refused
         end
       end
     end, returns(%i[refused refused], prints: ['"FileName" argument holds a zero byte.', '"Entities" argument holds a zero byte.'])],
    [zero_byte("a file name to read, the model as it was"),
     lambda do |m|
       db = Pelomarix::NastranDb.new
       db.readBdf("#{m.small_deck}\0.old")
     rescue Exception
       db.NbrNodes
     end, returns(0, prints: '"FileName" argument holds a zero byte.')],
    [zero_byte("a Samcef deck to read"), ->(_) { Pelomarix::SamcefDb.new.readSamcefDat("#{SAMCEF_DECK}\0.old") },
     raises('"FileName" argument holds a zero byte.')],
    [zero_byte("the name of a message file"),
     ->(m) { untouched(m) { |keep| Pelomarix::Ulmek.openMsgOutputFile("#{keep}\0.log") } },
     raises('"FileName" argument holds a zero byte.')],
    [zero_byte("a message, of which the message file takes nothing but the refusal"),
     lambda do |m|
       log = m.path("run.log")
       Pelomarix::Ulmek.openMsgOutputFile(log)
       refused = begin
         Pelomarix::Ulmek.writeMsgOutputLine("a\0b")
       rescue Exception
         :refused
       ensure
         Pelomarix::Ulmek.closeMsgOutputFile
       end
       lines = File.readlines(log, chomp: true)
       [refused, lines.include?("a"), lines.include?('   "StrLine" argument holds a zero byte.')]
     end, returns([:refused, false, true])],
    [zero_byte("the files of the laminate, Gmsh and Patran writers"),
     lambda do |m|
       db = m.nastran
       g = m.group("Element 10 Node 1", "G")
       untouched(m) do |keep|
         [-> { Pelomarix::ClaDb.new.writeNeutral("#{keep}\0.ntrl") }, -> { db.writeGmshMesh("#{keep}\0.msh", 0, g) },
          -> { Pelomarix::Ulmek.writeGroupsToPatranSession("#{keep}\0.ses", { "G" => g }) }].map do |call|
           call.call
         rescue Exception
           :refused
         end
       end
     end, returns(%i[refused refused refused], prints: '"FileName" argument holds a zero byte.')],
    [zero_byte("a name, the name as it was"),
     lambda do |m|
       g = m.group("Node 1", "G")
       g.Name = "a\0b"
     rescue Exception
       g.Name
     end, returns("G", prints: '"GroupName" argument holds a zero byte.')],
    [zero_byte("a unit, the units as they were"),
     lambda do |_|
       mat = Pelomarix::ClaMat.new
       mat.setUnits({ "L" => "mm\0" })
     rescue Exception
       mat.getUnits["L"]
     end, returns("m", prints: '"DATA" argument holds a zero byte.')],
    [zero_byte("a layer name of a key, nothing inserted"),
     lambda do |m|
       r = m.scalar({})
       r.insert([1, "NONE", "Z1\0", "NONE"], ["NONE", 1.0])
     rescue Exception
       r.Size
     end, returns(0, prints: '"LayerId" argument holds a zero byte.')],
    [zero_byte("a card name to switch off, the switch as it was"),
     lambda do |m|
       Pelomarix::NastranDb.disableBulkCards("GRID\0")
     rescue Exception
       m.nastran.NbrNodes
     end, returns(7, prints: '"Cards" argument holds a zero byte.')],
    ["Arguments: the blocks of toBlob are bytes, taken whole, zero bytes included",
     ->(m) { b = m.group("Node 1 Element 10", "G").toBlob; [b.include?("\0"), Pelomarix::Ulmek.convertBlob(b).Name] },
     returns([true, "G"])],
    ["Arguments: an argument asking for any database takes a SamcefDb",
     ->(m) { g = m.group("Node 1 99"); g.matchWithDbEntities(m.samcef); g.getEntitiesByType("Node") }, returns([1])],
    ["Where the printed lines go: a StringIO in $stdout does not catch them",
     lambda do |m|
       io = StringIO.new
       saved = $stdout
       $stdout = io
       begin
         m.nastran.getGroupCopy("x")
       rescue Exception
         nil
       ensure
         $stdout = saved
       end
       io.string
     end, returns("")],
    ["The default is SI: the units of an object made by new", ->(_) { Pelomarix::ClaMat.new.getUnits },
     returns(DEFAULT_UNITS)],
    ["The default is SI: the accepted unit names",
     lambda do |_|
       { "L" => %w[micron mm cm m mil in ft], "M" => %w[g kg t dat lbm kbm], "F" => %w[N daN kN kgf lbf kips],
         "t" => %w[s min hour], "T" => ["\xB0C".b, "K", "\xB0F".b], "E" => %w[J cal BTU ft.lbf in.lbf kgf.m],
         "W" => ["%w"] }.all? do |key, names|
         names.all? { |n| mat = Pelomarix::ClaMat.new; mat.setUnits({ key => n }); mat.getUnits[key] == n }
       end
     end, returns(true)],
    ["The default is SI: the degree names are byte strings", ->(_) { Pelomarix::ClaMat.new.getUnits["T"].encoding },
     returns(Encoding::ASCII_8BIT)],
    ["The default is SI: millimetre plies in a laminate left at the default give an ABD matrix 10^6 too large",
     ->(_) { (one_ply({}, {})[1].get_ABBD[0][0] / one_ply({})[1].get_ABBD[0][0]).round(-3) }, returns(1.0e6)],
    ["The default is SI: objects of a neutral file take the units of their UNITS line",
     lambda do |_|
       db = Pelomarix::ClaDb.new
       db.initWithNeutralLines(["version=1;2;0"] + material(NMM).getNeutralLines)
       db.getMaterialCopy("AL").getUnits.values_at("L", "M")
     end, returns(%w[mm t])],
    ["The default is SI: those of an EDF file take the default system",
     lambda do |_|
       db = Pelomarix::ClaDb.new
       db.readEdf(EDF)
       units = []
       db.each_material { |_, mat| units << mat.getUnits }
       db.each_laminate { |_, lam| units << lam.getUnits }
       units.uniq
     end, returns([DEFAULT_UNITS])],
    ["The default is SI: calcResponse converts the load into the laminate's units, and gives its results in them",
     ->(_) { strains(1.0, { "F" => "kN", "L" => "mm", "M" => "t" }) == strains(1000.0, NMM) && strains(1000.0, NMM)[1] },
     returns([1000.0, 0.0, 0.0])],
    ["The default is SI: calcFiniteElementCriteria reads and gives in the units of the database",
     ->(_) { [equivalent(50.0, NMM), (equivalent(50.0e6, {}) / 1.0e6).round(3)] }, returns([50.0, 50.0])],
    ["Setting and converting: setUnits relabels, no value changes",
     ->(_) { mat = material({}); mat.setUnits(NMM); [mat.getUnits["L"], modulus(mat)] }, returns(["mm", "   E=7.000000e+004"])],
    ["Setting and converting: the target of changeUnits is the default system with the named categories replaced",
     ->(_) { mat = material({ "F" => "kN", "L" => "mm" }); mat.changeUnits({ "L" => "mm" }); mat.getUnits.values_at("F", "L") },
     returns(%w[N mm])],
    ["Setting and converting: setUnits refuses an unknown name and changes nothing",
     lambda do |_|
       mat = material(NMM)
       begin
         mat.setUnits({ "L" => "mmm" })
       rescue Exception
       end
       [mat.getUnits["L"], modulus(mat)]
     end, returns(["mm", "   E=7.000000e+004"])],
    ["Setting and converting: changeUnits refuses an unknown name and NONE",
     ->(_) { material(NMM).changeUnits({ "L" => "NONE" }) }, raises('unknown unit "NONE" for "L"')],
    ["Units: the UTF-8 degree sign is refused, with the bytes of the accepted names",
     ->(_) { Pelomarix::ClaLoad.new.setUnits({ "T" => "°C" }) },
     raises('unknown unit "°C" for "T"'.b,
            '   the degree names are the byte 0xB0 (the Latin-1 degree sign) followed by "C" or "F", ' \
            "not the UTF-8 sign (the bytes 0xC2 0xB0)")],
    ["Setting and converting: setUnits takes NONE",
     ->(_) { mat = material(NMM); mat.setUnits({ "L" => "NONE" }); mat.getUnits["L"] }, returns("NONE")],
    ['Setting and converting: "NONE" lengths are taken as metres later',
     ->(_) { mat = material({ "L" => "NONE" }); mat.changeUnits(NMM); modulus(mat) }, returns("   E=7.000000e-002")],
    ["Setting and converting: setDbUnits refuses an unknown name too",
     ->(_) { Pelomarix::ClaDb.new.setDbUnits({ "L" => "mmm" }) }, raises('unknown unit "mmm" for "L"')],
    ["Setting and converting: the changeUnitsAll... methods refuse it",
     ->(_) { Pelomarix::ClaDb.new.changeUnitsAllMaterials({ "L" => "mmm" }) }, raises('unknown unit "mmm" for "L"')],
    ["Setting and converting: keys that are no category are ignored",
     ->(_) { mat = Pelomarix::ClaMat.new; mat.setUnits({ "Q" => "x" }); mat.getUnits }, returns(DEFAULT_UNITS)],
    ["Verbosity: 0 at load", ->(_) { Pelomarix::Ulmek.getVerbosityLevel }, returns(0)],
    ["Verbosity: 0 prints the usual progress lines", ->(m) { m.nastran.NbrNodes },
     returns(7, prints: ["Reading the bdf file", "Skipped Cards :"])],
    ["Verbosity: 1 adds debugging lines",
     lambda do |m|
       Pelomarix::Ulmek.setVerbosityLevel(1)
       m.nastran.NbrNodes
     ensure
       Pelomarix::Ulmek.setVerbosityLevel(0)
     end, returns(7, prints: "Debugging message in")]
  ].freeze

  def test_claims
    assert_claims(ROWS)
  end
end

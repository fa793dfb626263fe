require "docs_claims"
require "gmsh_runner"

# docs/ruby/DataBase.md: what fails, what an unknown or empty input gives.
class DocsClaimsDataBaseTest < Minitest::Test
  include DocsClaims
  include ModelFixtures
  include GmshRunner
  SHELLS_BDF = ModelFixtures::SHELLS_BDF
  SHELLS_OP2 = ModelFixtures::SHELLS_OP2
  # A CQUAD4 of three plies, with its stresses at the centre and by ply.
  PLIES_OP2 = "other/v10112.op2"

  # A Nastran model of the bulk data cards given, one a line.
  def self.bulk(m, name, *cards)
    NastranDb.new.tap { |db| db.readBdf(m.write(name, "BEGIN BULK\n#{cards.join("\n")}\nENDDATA\n")) }
  end

  # The one-element composite model, its laminate database and a key list of
  # its element.
  def self.composite(m)
    db = Pelomarix::NastranDb.new
    db.readBdf(m.write("comp.bdf", ModelFixtures::COMPOSITE_DECK))
    rkl = Pelomarix::ResKeyList.new
    rkl.insert([10])
    [db, db.getClaDb, rkl]
  end

  def self.ply_stresses
    s = Pelomarix::Result.new
    s.TensorOrder = 2
    s.Format = 1
    [[1, "Bottom"], [2, "Top"]].each { |ply, pos| s.insert([10, "NONE", ply, pos], [0, 100.0, 10.0, 0.0, 5.0, 0.0, 0.0]) }
    s
  end

  # A load of the shell forces of element 10, and the moments of element 11
  # only when given.
  def self.fem_load(forces, moments = nil)
    ld = Pelomarix::ClaLoad.new
    ld.setMembrane([0.0, 0.0, 0.0], "femFM", "femFM", "femFM")
    ld.setShellForces(forces)
    if moments
      ld.setFlexural([0.0, 0.0, 0.0], "femFM", "femFM", "femFM")
      ld.setShellMoments(moments)
    end
    ld
  end

  def self.forces(format = 1, element = 10)
    f = Pelomarix::Result.new
    f.TensorOrder = 2
    f.Format = format
    f.insert([element, "NONE", "NONE", "NONE"], [0] + [10.0, 1.0, 0.0, 2.0, 0.0, 0.0] * format)
    f
  end

  # A scalar result of the element 10 at the layers Z1 (1.0) and Z2 (2.0).
  def self.fibres
    r = Pelomarix::Result.new
    r.TensorOrder = 0
    r.Format = 1
    r.insert([10, "NONE", "Z1"], ["NONE", 1.0])
    r.insert([10, "NONE", "Z2"], ["NONE", 2.0])
    r
  end

  # The scalar values drawn by the views of a text view file, view by view:
  # the lines of one number after the time step (the coordinate lines hold
  # three or more).
  def self.drawn(path)
    File.read(path).scan(/^\$View\n(.*?)\$EndView/m).map do |(v)|
      v.lines.drop_while { |l| l != "0.0\n" }.drop(1).map(&:strip).reject { |l| l.include?(" ") }
    end
  end

  # A scalar result of the node 1 of the small plate, an entry per layer
  # and value given.
  def self.nodal(*layers)
    r = Pelomarix::Result.new
    r.TensorOrder = 0
    r.Format = 1
    layers.each { |layer, v| r.insert(["NONE", 1, layer], ["NONE", v]) }
    r
  end

  # The grid point 2 in the cylindrical system 8 (its origin at (10, 0, 0)):
  # r 2, theta 90 degrees, z 1, which is (10, 2, 1) in the basic system; and
  # a rod from the grid point 1, in the basic system.
  CP_DECK = <<~BDF.freeze
    BEGIN BULK
    CORD2C  8       0       10.0    0.0     0.0     10.0    0.0     1.0
            11.0    0.0     0.0
    GRID    1               0.0     0.0     0.0
    GRID    2       8       2.0     90.0    1.0
    CROD    5       1       1       2
    PROD    1       1       1.0
    MAT1    1       70000.0         0.33
    ENDDATA
  BDF

  # A database of the small plate holding the scalar result ("LC1", "SC",
  # "R") of the elements 10 and 11.
  def self.stored(m)
    m.nastran.addResult("LC1", "SC", "R", m.scalar(10 => 1.0, 11 => 2.0))
    m.nastran
  end

  KEEP = "KEEP\n"
  # The last line of the warning of an empty view of no entry at its location.
  EMPTY_VIEW = %(   No entry to draw at "ElemCenterPoints": the view is empty\n).freeze

  # The small plate with a spring of grid point 1 tied to the ground.
  GROUNDED_DECK = ModelFixtures::SMALL_DECK.sub("ENDDATA", "CELAS2  301     1.+5    1       1\nENDDATA")

  # The small plate with springs tied to the ground and to a scalar point, and
  # a bush without its second grid point.
  SPRINGS_DECK = ModelFixtures::SMALL_DECK.sub("ENDDATA", <<~BDF.chomp)
    SPOINT  50
    CELAS2  301     1.+5    1       1
    CELAS2  302     1.+5    2       1       50
    CBUSH   303     9       3               1.      0.      0.
    PBUSH   9       K       1.      1.      1.
    ENDDATA
  BDF

  # A failed key of a view's warning, at the centre of element e.
  def self.centre_key(e)
    "      #{e.to_s.rjust(10)}#{'-999'.rjust(10)}#{'-999'.rjust(10)}#{'0'.rjust(10)}\n"
  end

  # The names of the views of a text view file, in file order.
  def self.view_names(path)
    File.read(path).scan(/^\$View\n(.*) 1\n/).flatten
  end

  ROWS = [
    ["conventions: a layer name outside the list is refused, the text named",
     ->(m) { stored(m).getResultCopy("LC1", "SC", "R", ["Z9"]) },
     raises('"LayerList" argument must be an Array of integer or String objects.', '"Z9" is no layer name.')],
    ["conventions: a sub-layer name outside the list is refused, the text named",
     ->(m) { m.nastran.getAttachmentResults("x", "LC1", ["SC"], ["R"], "Z1", "top") },
     raises('"top" is no sub-layer name.')],
    ["conventions: node coordinates are held in single precision",
     lambda do |m|
       nastran = Pelomarix::NastranDb.new
       nastran.readBdf(m.write("grid.bdf", "BEGIN BULK\nGRID,9,,0.1,16777217.,3.\nENDDATA\n"))
       samcef = Pelomarix::SamcefDb.new
       samcef.readSamcefDat(m.write("node.dat", ".NOE\n I 9 X 0.1 16777217. 3.\nRETURN\n"))
       [nastran.getNodeCoords(9), samcef.getNodeCoords(9)]
     end, returns([[0.10000000149011612, 16777216.0, 3.0]] * 2)],
    ["conventions: a String argument takes nil as the empty text",
     ->(m) { m.nastran.Name = nil; m.nastran.Name }, returns("")],
    ["DataBase: a plain DataBase.new object is refused by every instance method",
     ->(_) { Pelomarix::DataBase.new.NbrNodes }, raises('"Self" argument must be a Specific DataBase object.')],
    ["getElementType: -1 when the model has no such element", ->(m) { m.nastran.getElementType(99) }, returns(-1)],
    ['getElementTypeName: "NONE" when the model has no such element',
     ->(m) { m.nastran.getElementTypeName(99) }, returns("NONE")],
    ["getElementDim: -1 for an unknown element", ->(m) { m.nastran.getElementDim(99) }, returns(-1)],
    ["getElementNbrNodes: 0 for an unknown element", ->(m) { m.nastran.getElementNbrNodes(99) }, returns(0)],
    ["getElementNbrCornerNodes: 0 for an unknown element",
     ->(m) { m.nastran.getElementNbrCornerNodes(99) }, returns(0)],
    ["checkElementExists: rigid elements are not elements", ->(m) { m.nastran.checkElementExists(20) },
     returns(false)],
    ["checkCoordSysExists: false for a system the model lacks", ->(m) { m.nastran.checkCoordSysExists(6) },
     returns(false)],
    ["getGroupAllElements: a new unnamed Group of every element",
     ->(m) { g = m.nastran.getGroupAllElements; [g.Name, g.getEntitiesByType("Element")] },
     returns(["", [10, 11, 12]])],
    ["readGroupsFromPatranSession: statements of one group add up; a stored group keeps its ids; only model ids",
     lambda do |m|
       db = m.nastran
       db.addGroupCopy(m.group("Node 5", "b"))
       db.readGroupsFromPatranSession(m.write("g.ses", <<~SES))
         ga_group_entity_add( "b", "Node 1 99" )
         ga_group_entity_add( "b", "Node 3" )
       SES
       db.getGroupCopy("b").getEntitiesByType("Node")
     end, returns([1, 3, 5])],
    ["writeGroupsToPatranSession: a group name the file cannot give back is refused, the file as it was",
     lambda do |m|
       db = m.nastran
       db.addGroupCopy(m.group("Node 1", "a,b"))
       path = m.write("k.ses", "old\n")
       begin
         db.writeGroupsToPatranSession(path)
       ensure
         raise "file changed" unless File.binread(path) == "old\n"
       end
     end, raises('group name "a,b" holds a comma: no Patran session file can hold it')],
    ["addGroupCopy: the copy keeps only the ids the model holds, the group given is not changed",
     lambda do |m|
       g = m.group("Element 10 99 Node 1 100", "shells")
       m.nastran.addGroupCopy(g)
       [g.getNbrEntities, m.nastran.getGroupCopy("shells").getNbrEntities]
     end, returns([[0, 2, 2, 0], [0, 1, 1, 0]])],
    ["getGroupCopy: an unknown name prints its name and raises",
     ->(m) { m.nastran.getGroupCopy("missing") }, raises('Group Name = "missing"', "Group not found in DB")],
    ["getAbbreviation: an empty String for an absent key", ->(m) { m.nastran.getAbbreviation("c") },
     returns("")],
    ["addAbbreviation: a key already present keeps its text",
     ->(m) { m.nastran.addAbbreviation("a", "x"); m.nastran.addAbbreviation("a", "y"); m.nastran.getAbbreviation("a") },
     returns("x")],
    ["addAbbreviations: as addAbbreviation: present keys keep their text",
     ->(m) { m.nastran.addAbbreviation("a", "x"); m.nastran.addAbbreviations({ "a" => "w" }); m.nastran.getAbbreviations },
     returns({ "a" => "x" })],
    ["getStorageBufferMaxCapacity: 0.0 until set", ->(_) { Pelomarix::DataBase.getStorageBufferMaxCapacity },
     returns(0.0)],
    ["setStorageBufferMaxCapacity: Capacity is a Float", ->(_) { Pelomarix::DataBase.setStorageBufferMaxCapacity(2) },
     raises('"Capacity" argument must be a Real object.')],
    ["setStorageBufferMaxCapacity: whole words of 250000 to the megabyte, 8589.934588 at most",
     lambda do |_|
       [1.5, 0.000001, 10000.0, 1e40, Float::INFINITY].map do |mb|
         Pelomarix::DataBase.setStorageBufferMaxCapacity(mb)
         Pelomarix::DataBase.getStorageBufferMaxCapacity
       end
     ensure
       Pelomarix::DataBase.setStorageBufferMaxCapacity(0.0)
     end, returns([1.5, 0.0, 8589.934588, 8589.934588, 8589.934588])],
    *[-1.0, -1e40, Float::NAN].map do |mb|
      ["setStorageBufferMaxCapacity: #{mb} is refused, the size as it was",
       lambda do |_|
         Pelomarix::DataBase.setStorageBufferMaxCapacity(2.0)
         begin
           Pelomarix::DataBase.setStorageBufferMaxCapacity(mb)
         rescue Exception
           raise if Pelomarix::DataBase.getStorageBufferMaxCapacity == 2.0
         end
       ensure
         Pelomarix::DataBase.setStorageBufferMaxCapacity(0.0)
       end, raises('"Capacity" argument must be a Real object of 0 or more.')]
    end,
    ["enableSubLayersReading: an argument that is neither a String nor an Array of Strings",
     ->(_) { Pelomarix::DataBase.enableSubLayersReading(3) },
     raises("Invalid argument (expected String or Array of Strings)",
            message: "cDataBase_enableSubLayersReading: bad conversion of arguments")],
    ["enableSubLayersReading: any other name raises", ->(_) { Pelomarix::DataBase.enableSubLayersReading("Foo") },
     raises("invalid subLayer name")],
    ["disableSubLayersReading: any other name raises",
     lambda do |_|
       Pelomarix::DataBase.disableSubLayersReading(["Mid", "Foo"])
     ensure
       Pelomarix::DataBase.enableSubLayersReading("Mid")
     end, raises("invalid subLayer name")],
    ["disableSubLayersReading: any other name switches none of the Array's names",
     lambda do |m|
       begin
         Pelomarix::DataBase.disableSubLayersReading(["Mid", "Foo"])
       rescue Exception
         nil
       end
       m.samcef.readDesFac(DES, FAC)
       m.samcef.getResultSize("Load Case 1", "Statics", "Stress Tensor")
     ensure
       Pelomarix::DataBase.enableSubLayersReading("Mid")
     end, returns(3)],
    ["getResultSize: -1 when nothing is stored under the key", ->(m) { m.nastran.getResultSize("x", "y", "z") },
     returns(-1)],
    ["checkResultExists: false when nothing is stored", ->(m) { m.nastran.checkResultExists("x", "y", "z") },
     returns(false)],
    ["removeResults: prints one Deleting results line, even when nothing matches",
     ->(m) { m.nastran.removeResults("CaseId", "LC2") }, returns(nil, prints: 'Deleting results for load case "LC2"')],
    ["removeResults: any other method raises", ->(m) { stored(m).removeResults("Foo", "LC1") },
     raises("Invalid method!")],
    ["removeAllResults: prints one line per load case", ->(m) { stored(m).removeAllResults },
     returns(nil, prints: 'Deleting results for load case "LC1"')],
    ["buildLoadCasesCombili: counts that differ",
     ->(m) { stored(m).buildLoadCasesCombili("ULT", [1.5], ["LC1", "LC1"]) },
     raises("Nbr of factors and nbr of elementary load cases must match.")],
    ["buildLoadCasesCombili: factors that are not numbers",
     ->(m) { stored(m).buildLoadCasesCombili("ULT", [1.5, "a"], ["LC1", "LC1"]) },
     raises('"Factors" argument must be an Array of real objects.')],
    ["buildLoadCasesCombili: a load case without any stored result, the stored results as they were",
     lambda do |m|
       db = stored(m)
       begin
         db.buildLoadCasesCombili("ULT", [1.0, 1.0], ["LC1", "LCX"])
       rescue Exception
         raise "the stored results changed" unless db.getResultLoadCaseNames == ["LC1"]

         raise
       end
     end, raises('Load case "LCX" not found.')],
    ["buildLoadCasesCombili: an Integer factor counts as its value; a lacking result uses the others",
     lambda do |m|
       db = stored(m)
       db.addResult("LC2", "SC", "E", m.scalar(10 => 5.0))
       db.buildLoadCasesCombili("ULT", [2, 1.0], ["LC1", "LC2"])
       [db.getResultCopy("ULT", "SC", "R").getData.map(&:last), db.getResultCopy("ULT", "SC", "E").getData.map(&:last)]
     end, returns([[2.0, 4.0], [5.0]])],
    ["copyResults: Arrays of another length", ->(m) { stored(m).copyResults(["LC1"], ["X"]) },
     raises("arguments are Arrays of 3 Strings.")],
    ["copyResults: a position empty in one Array only", ->(m) { stored(m).copyResults(["LC1", "", "R"], ["X", "", ""]) },
     raises('elements of "From" and "To" arguments must be void or nil at the same time.')],
    ["renameResults: as copyResults", ->(m) { stored(m).renameResults(["LC1", nil, "R"], ["X", nil, nil]) },
     raises("elements of From and To arguments must be void or nil at the same time.")],
    ["copyResults: a position empty in both Arrays matches any name and is kept",
     ->(m) { db = stored(m); db.copyResults(["LC1", nil, nil], ["LC1_copy", nil, nil]); db.getResultLoadCaseNames },
     returns(%w[LC1 LC1_copy])],
    ["getResultCopy: nil when nothing is stored under the key", ->(m) { stored(m).getResultCopy("LC1", "SC", "X") },
     returns(nil)],
    ["getResultCopy: names are compared exactly: another case or a blank gives nil",
     ->(m) { db = stored(m); [db.getResultCopy("lc1", "SC", "R"), db.getResultCopy("LC1 ", "SC", "R")] },
     returns([nil, nil])],
    ["getResultCopy: [] or nil as Layers gives the whole result",
     ->(m) { db = stored(m); [db.getResultCopy("LC1", "SC", "R", []).Size, db.getResultCopy("LC1", "SC", "R", nil).Size] },
     returns([2, 2])],
    ["getResultCopy: a layer list restricts every entry: \"Point C\" keeps none without layer, \"NONE\" and " \
     "\"All Layers\" all of them",
     lambda do |m|
       db = stored(m)
       [["Point C"], ["NONE"], ["All Layers"]].map { |layers| db.getResultCopy("LC1", "SC", "R", layers).Size }
     end, returns([0, 2, 2])],
    ["getResultCopy: an empty Method ignores the group",
     ->(m) { stored(m).getResultCopy("LC1", "SC", "R", "", m.group("Element 99")).Size }, returns(2)],
    ["getResultCopy: a wrong count prints the six usage lines", ->(m) { stored(m).getResultCopy("LC1", "SC") },
     raises("Usage :", "   OR db.getResultCopy(LcName,ScName,ResName)")],
    ["getResultCopy: an unknown method raises", ->(m) { stored(m).getResultCopy("LC1", "SC", "R", "Bogus", m.group("Element 10")) },
     raises("invalid method.")],
    ["getClaDb: its units are the default ones", ->(m) { m.nastran.getClaDb.getDbUnits["L"] }, returns("m")],
    ["getClaDb: a PCOMP of another laminate option than SYM makes no laminate",
     lambda do |m|
       db = Pelomarix::NastranDb.new
       db.readBdf(m.write("mem.bdf", "BEGIN BULK\nPCOMP,7,,,,,,,MEM\n,3,.125,0.,,3,.125,90.\n" \
                                     "MAT8,3,1.3+5,9000.,.3,5000.\nENDDATA\n"))
       db.getClaDb
     end, raises("Fail to fill a CLA laminate :", "PCOMP    7")],
    ["getClaDb: a material whose moduli give a singular matrix is left out with a line, the others exported",
     lambda do |m|
       db = Pelomarix::NastranDb.new
       db.readBdf(m.write("singular.bdf", "BEGIN BULK\nMAT1,4,2.12+7,5.3+6\nMAT2,400000001,1.,1.,,1.\n" \
                                          "MAT8,3,1.3+5,9000.,.3,5000.\nPCOMP,7\n,3,.125,0.,,3,.125,90.\nENDDATA\n"))
       cdb = db.getClaDb
       materials = []
       laminates = []
       cdb.each_materialId { |id| materials << id }
       cdb.each_laminateId { |id| laminates << id }
       [materials, laminates]
     end, returns([[3], [7]],
                  prints: ["      Skipping MAT1 with ID = 4: its moduli give a singular matrix, which no laminate material holds.\n",
                           "      Skipping MAT2 with ID = 400000001: its moduli give a singular matrix, which no laminate " \
                           "material holds.\n"])],
    ["getClaDb: a ply whose material is not in the new ClaDb",
     lambda do |m|
       db = Pelomarix::NastranDb.new
       db.readBdf(m.write("leftout.bdf", "BEGIN BULK\nMAT1,4,2.12+7,5.3+6\nPCOMP,7\n,4,.125,0.\nENDDATA\n"))
       db.getClaDb
     end, raises("Cannot find in DataBase material with ID = ", "Material not found in DataBase")],
    ["getClaDb: the strengths of a MAT8, its shear strength S as the through-thickness ones",
     ->(m) { composite(m)[1].getMaterialCopy(3).getDataAllowables },
     returns({ "s1t" => 1500.0, "s1c" => 1200.0, "s2t" => 50.0, "s2c" => 250.0, "s12" => 70.0, "F12" => 0.0,
               "s3t" => 70.0, "s3c" => 70.0, "s23" => 70.0, "s31" => 70.0 })],
    ['generateCoordResults: stores under ("", "", "Coordinates") the nodes, corners and centres',
     ->(m) { m.nastran.generateCoordResults; m.nastran.getResultSize("", "", "Coordinates") }, returns(7 + 11 + 3)],
    ["generateCoordResults, generateElemAxesResults: a scalar point of a spring has no position and no entry",
     lambda do |m|
       db = NastranDb.new
       db.readBdf(m.write("spoint.bdf", "BEGIN BULK\nGRID    1               2.0     0.0     0.0\nSPOINT  101\n" \
                                        "CELAS2  49      17.     1       1       101     0\nENDDATA\n"))
       db.generateElemAxesResults("AX", "S", 0)
       [db.getResultCopy("AX", "S", "Axis 1").getData.map { |row| row[0, 2] },
        db.getResultCopy("AX", "S", "Coordinates").getData.map { |row| row[0, 2] + row[5, 3] }]
     end, returns([[[49, "NONE"], [49, 1]], [["NONE", 1, 2.0, 0.0, 0.0], [49, "NONE", 2.0, 0.0, 0.0], [49, 1, 2.0, 0.0, 0.0]]])],
    ["generateCoordResults: a node and its corners as the node is defined, tagged with its system; centres in basic",
     lambda do |m|
       db = Pelomarix::NastranDb.new
       db.readBdf(m.write("cp.bdf", CP_DECK))
       db.generateCoordResults
       coords = db.getResultCopy("", "", "Coordinates")
       stored = coords.getData.map { |k| k[0, 2] + [k[4]] + k[5, 3].map { |x| x.round(5) } }
       basic = coords.modifyPositionRefCoordSys(db, 0).getData.map { |k| k[0, 2] + [k[4]] + k[5, 3].map { |x| x.round(5) } }
       [stored, basic]
     end, returns([[["NONE", 1, 0, 0.0, 0.0, 0.0], ["NONE", 2, 8, 2.0, 90.0, 1.0], [5, "NONE", 0, 5.0, 1.0, 0.5],
                    [5, 1, 0, 0.0, 0.0, 0.0], [5, 2, 8, 2.0, 90.0, 1.0]],
                   [["NONE", 1, 0, 0.0, 0.0, 0.0], ["NONE", 2, 0, 10.0, 2.0, 1.0], [5, "NONE", 0, 5.0, 1.0, 0.5],
                    [5, 1, 0, 0.0, 0.0, 0.0], [5, 2, 0, 10.0, 2.0, 1.0]]])],
    ["generateCoordResults: another count prints the usage", ->(m) { m.nastran.generateCoordResults("A") },
     raises("Usage :", "   OR db.generateCoordResults(LcName,ScName,ResName)")],
    ["generateElemAxesResults: without CsId the axes stay in the element system",
     ->(m) { m.nastran.generateElemAxesResults("AX", "S"); m.nastran.getResultCopy("AX", "S", "Axis 1").getData[0][4] },
     returns("elemCS")],
    ['generateElemAxesResults: "Coordinates" holds the positions of the nodes, centres and corners',
     ->(m) { m.nastran.generateElemAxesResults("AX", "S"); m.nastran.getResultSize("AX", "S", "Coordinates") },
     returns(7 + 11 + 3)],
    ["generateElemAxesResults: the axes of an element without a system of its own (a CROD, a CBUSH given neither an " \
     "orientation vector, a node nor a CID) stay in elemCS, one line counting them",
     lambda do |m|
       db = bulk(m, "rod.bdf", "GRID,1,,0.,0.,0.", "GRID,2,,1.,1.,0.", "CROD,3,4,1,2", "PROD,4,5,1.0",
                 "MAT1,5,70000.,,0.3", "CBUSH,6,7,1,2", "PBUSH,7,K,100.")
       db.generateElemAxesResults("AX", "S", 0)
       [db.getResultCopy("AX", "S", "Axis 1").getData.map { |row| row[4] }, m.printed.lines.grep(/Warning/)]
     end,
     returns([%w[elemCS] * 6,
              ["Warning: modifyRefCoordSys left 6 entries as they were: their system or the target has no axes where they lie.\n"]])],
    ["generateElemAxesResults: an element whose grid points give it no axes raises but in elemCS, one on a missing node " \
     "in every system; nothing is stored then",
     lambda do |m|
       # A bar of coincident ends, a quadrilateral crossed over itself.
       db = bulk(m, "flat.bdf", "GRID,1,,0.,0.,0.", "GRID,2,,0.,0.,0.", "GRID,3,,1.,0.,0.", "GRID,4,,0.,1.,0.",
                 "GRID,5,,1.,1.,0.", "CBAR,10,1,1,2,0.,1.,0.", "CQUAD4,11,2,1,3,4,5")
       missing = bulk(m, "missing.bdf", "GRID,1,,0.,0.,0.", "CQUAD4,12,2,1,2,3,4")
       [[db, 0], [db, "matCS"], [missing, "elemCS"], [db, "elemCS"]].map do |model, cs|
         model.generateElemAxesResults("AX", cs.to_s, cs)
         model.getResultSize("AX", cs.to_s, "Axis 1")
       rescue Exception
         [:refused, model.getResultSize("AX", cs.to_s, "Axis 1")]
       end
     end,
     returns([[:refused, -1], [:refused, -1], [:refused, -1], 8],
             prints: ["degenerate element geometry.", "Element node cannot be found."])],
    ["generateElemAxesResults: a CBAR with offsets runs from GA + WA to GB + WB; blank orientation fields take " \
     "BAROR's; a bar given no orientation raises",
     lambda do |m|
       db = bulk(m, "offsets.bdf", "GRID,1,,0.,0.,0.", "GRID,2,,0.,1.,0.", "GRID,3,,1.,0.,0.",
                 "CBAR,3403,1,1,2,3,,,,+B1", "+B1,0,0,1.,1.,1.,-1.,-1.,-1.", "CBAR,5,,1,3", "BAROR,,,,,0.,0.,1.")
       db.generateElemAxesResults("AX", "S", 0)
       axes = db.getResultCopy("AX", "S", "Axis 1").getData.select { |d| d[1] == "NONE" }
       none = bulk(m, "none.bdf", "GRID,1,,0.,0.,0.", "GRID,3,,1.,0.,0.", "CBAR,5,1,1,3")
       refused = begin
         none.generateElemAxesResults("AX", "S", 0)
       rescue Exception
         :refused
       end
       [axes.map { |d| [d[0]] + d[5, 3].map { |c| c.round(4) } }, refused]
     end,
     returns([[[5, 1.0, 0.0, 0.0], [3403, -0.6667, -0.3333, -0.6667]], :refused],
             prints: ["no orientation given: neither a vector nor a grid point G0."])],
    ["generateElemAxesResults: another text prints the usage", ->(m) { m.nastran.generateElemAxesResults("AX", "S", "userCS") },
     raises("Usage :", "   db.generateElemAxesResults(LcName,ScName)")],
    ["generateElemAxesResults: a CsId of another type prints the usage", ->(m) { m.nastran.generateElemAxesResults("AX", "S", 1.0) },
     raises("Usage :")],
    ["generateElemAxesResults: an Integer that names no system", ->(m) { m.nastran.generateElemAxesResults("AX", "S", 99) },
     raises("coordSys not found !")],
    ["generateElemAxesResults: -1000 and -2000", ->(m) { m.nastran.generateElemAxesResults("AX", "S", -2000) },
     raises("invalid refCsId argument")],
    ["calcFemLamProperties: other names are ignored; a Hash of new scalar Results",
     lambda do |m|
       db, cla, rkl = composite(m)
       out = db.calcFemLamProperties(cla, rkl, { "t" => "thickness", "q" => "bogus" })
       [out.keys, out["t"].TensorOrder]
     end, returns([["t"], 0])],
    ["calcFemLamProperties: a wrong argument prints the usage line",
     ->(m) { db, _, rkl = composite(m); db.calcFemLamProperties(nil, rkl, {}) },
     raises("   Outputs=db.calcFemLamProperties(CompDb,Rkl,Requests)")],
    ["calcFemLamProperties: a laminate that cannot be calculated is not stored, the one held serves",
     lambda do |m|
       db, cla, rkl = composite(m)
       lam = cla.getLaminateCopy(7)
       lam.addPly(99, "nomat", 0.1, 0.0, 10.0)
       begin
         cla.insertLaminate(lam)
       rescue Exception
         nil
       end
       db.calcFemLamProperties(cla, rkl, { "e" => "E_xx" })["e"].Size
     end, returns(1)],
    ["calcFiniteElementCriteria: a request whose criterion does not define the kind",
     ->(m) { db, cla, = composite(m); db.calcFiniteElementCriteria(cla, ply_stresses, 1.0, [["H", "Hoffman", "EQ"]]) },
     raises("   db.calcFiniteElementCriteria(CompDb,InRes,FoS,FiRfResReq)")],
    ["calcFiniteElementCriteria: one request or an Array of them; a Hash of output name => Result",
     lambda do |m|
       db, cla, = composite(m)
       [db.calcFiniteElementCriteria(cla, ply_stresses, 1.0, ["TW", "TsaiWu", "FI"]).keys,
        db.calcFiniteElementCriteria(cla, ply_stresses, 1.0, [["A", "TsaiWu", "FI"], ["B", "MaxStress", "RF"]]).keys]
     end, returns([["TW"], %w[A B]])],
    ["calcFiniteElementCriteria: a wrong argument prints the usage line",
     ->(m) { db, cla, = composite(m); db.calcFiniteElementCriteria(cla, ply_stresses, 1, []) },
     raises("   db.calcFiniteElementCriteria(CompDb,InRes,FoS,FiRfResReq)")],
    ["calcFiniteElementResponse: other names are ignored",
     ->(m) { db, cla, = composite(m); db.calcFiniteElementResponse(cla, 0.0, fem_load(forces), [true, false, true], ["Shell Forces", "bogus"]).keys },
     returns(["Shell Forces"])],
    ["calcFiniteElementResponse: a component missing at an element",
     ->(m) { db, cla, = composite(m); db.calcFiniteElementResponse(cla, 0.0, fem_load(forces, forces(1, 11)), [true, false, true]) },
     raises("no shell moments entry")],
    ["calcFiniteElementResponse: complex shell results",
     ->(m) { db, cla, = composite(m); db.calcFiniteElementResponse(cla, 0.0, fem_load(forces(2)), [true, false, true]) },
     raises("shell forces result must hold real values")],
    ["calcFiniteElementResponse: a wrong argument prints the usage line",
     ->(m) { db, cla, = composite(m); db.calcFiniteElementResponse(cla, 0.0, fem_load(forces)) },
     raises("   db.calcFiniteElementResponse(DB,Angle,LD,BPlies,...)")],
    ["writeGmshMesh: a wrong count or argument prints the usage line",
     ->(m) { m.nastran.writeGmshMesh(m.path("m.msh"), 0, m.nastran.getGroupAllFEM, nil) },
     raises("   db.writeGmshMesh(FileName,CsId,Grp[,Binary])")],
    ["writeGmshMesh: a negative CsId raises, the file as it was",
     lambda do |m|
       path = m.write("keep.msh", KEEP)
       begin
         m.nastran.writeGmshMesh(path, -1, m.nastran.getGroupAllFEM)
       ensure
         raise "file changed" unless File.read(path) == KEEP
       end
     end, raises],
    ["writeGmshMesh: a CsId that names no rectangular system of the model",
     ->(m) { m.nastran.writeGmshMesh(m.path("m.msh"), 99, m.nastran.getGroupAllFEM) }, raises("coordSys not found !")],
    ["writeGmshMesh: a file that cannot be opened: the error names its cause",
     ->(m) { m.nastran.writeGmshMesh(m.path("no/m.msh"), 0, m.nastran.getGroupAllFEM) },
     raises('cannot open file "', '" (No such file or directory)')],
    ["writeGmshMesh: a dangling symbolic link stays, the file it names being made",
     lambda do |m|
       File.symlink("made.msh", m.path("link.msh"))
       m.nastran.writeGmshMesh(m.path("link.msh"), 0, m.nastran.getGroupAllFEM)
       [File.symlink?(m.path("link.msh")), File.read(m.path("made.msh")).start_with?("$MeshFormat")]
     end, returns([true, true])],
    ["writeGmshMesh: a name of 255 bytes, the temporary's cut short",
     lambda do |m|
       path = m.write("n" * 255, KEEP)
       m.nastran.writeGmshMesh(path, 0, m.nastran.getGroupAllFEM)
       [File.read(path).start_with?("$MeshFormat"), Dir.children(File.dirname(path)).grep(/writing/)]
     end, returns([true, []])],
    ["writeGmsh: nil Results: a view file without view",
     ->(m) { m.nastran.writeGmsh(m.path("v.pos"), 0, nil); File.exist?(m.path("v.pos")) }, returns(true)],
    ["writeGmsh: a malformed Results item, before the file is touched",
     lambda do |m|
       path = m.write("keep.pos", KEEP)
       begin
         m.nastran.writeGmsh(path, 0, [[m.scalar(10 => 1.0), "V"]])
       ensure
         raise "file changed" unless File.read(path) == KEEP
       end
     end, raises("Results are Arrays[Results,String,String]", "Usage :")],
    ["writeGmsh: a malformed Meshes item", ->(m) { m.nastran.writeGmsh(m.path("v.pos"), 0, nil, [[m.group("Element 10")]]) },
     raises("Meshes are Arrays[Group,String]", "Usage :")],
    ["writeGmsh: a malformed Skeletons item: the usage only",
     ->(m) { m.nastran.writeGmsh(m.path("v.pos"), 0, nil, nil, [[m.group("Element 10")]]) }, raises("Usage :")],
    ["writeGmsh: an unknown location is refused at every call",
     lambda do |m|
       2.times do
         m.nastran.writeGmsh(m.path("v.pos"), 0, [[m.scalar(10 => 1.0), "V", "nodes"]])
       rescue Exception
         nil
       end
       m.nastran.writeGmsh(m.path("v.pos"), 0, [[m.scalar(10 => 1.0), "V", "nodes"]])
     end, raises("Usage :")],
    ["writeGmsh: the warnings quote the view name as given, the name line holding it turned",
     lambda do |m|
       path = m.path("v.pos")
       m.nastran.writeGmsh(path, 0, [[m.scalar(10 => 1.0, 99 => 2.0), "Von Mises\r", "ElemCenters"]], nil, nil, false)
       File.read(path).lines[4]
     end, returns("Von_Mises_ 1\n", prints: [%(   Some problems when writing "Von Mises\r"\n)])],
    ["writeGmsh: a ViewName of more than 255 bytes is refused before the file is touched, the view named by its place",
     lambda do |m|
       path = m.write("keep.pos", KEEP)
       all = m.nastran.getGroupAllFEM
       begin
         m.nastran.writeGmsh(path, 0, [[m.scalar(10 => 1.0), "V", "ElemCenters"]], [[all, "n" * 255]],
                             [[all, "n" * 300]])
       ensure
         raise "file changed" unless File.read(path) == KEEP
       end
     end, raises("   the name of view 2 holds 300 bytes, more than the 255 that Gmsh reads\n")],
    ["writeGmshMesh: the two tags of an element row, the property id twice, not the laminate id",
     lambda do |m|
       plate = m.path("plate.msh")
       m.nastran.writeGmshMesh(plate, 0, m.nastran.getGroupAllFEM, false)
       db = Pelomarix::NastranDb.new
       db.readBdf(m.write("comp.bdf", ModelFixtures::COMPOSITE_DECK))
       comp = m.path("comp.msh")
       db.writeGmshMesh(comp, 0, db.getGroupAllFEM, false)
       [File.read(plate).lines.grep(/^10 /).first.chomp, File.read(comp).lines.grep(/^10 /).first.chomp]
     end, returns(["10 3 2 1 1 1 2 5 4 ", "10 3 2 7 7 1 2 3 4 "])],
    ["writeGmshMesh: a Samcef row holds the attributes 1 and 2, 0 for an element without them",
     lambda do |m|
       path = m.path("samcef.msh")
       m.samcef.writeGmshMesh(path, 0, m.samcef.getGroupAllFEM, false)
       File.read(path)[/\$Elements\n\d+\n(.*)\$EndElements/m, 1].lines.map(&:chomp)
     end, returns(["10 3 2 7 8 1 2 3 4 ", "11 3 2 0 0 2 5 6 3 "])],
    ["writeGmshMesh: the nodes a rigid element ties are written with its row, in the group or not",
     lambda do |m|
       db = Pelomarix::NastranDb.new
       db.readBdf(m.write("rbe.bdf", "BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\n" \
                                     "GRID,4,,0.,1.,0.\nGRID,5,,2.,0.,0.\nCQUAD4,1,1,1,2,3,4\nPSHELL,1,1,1.\n" \
                                     "MAT1,1,7.+4,,.3\nRBE2,10,2,123456,5\nENDDATA\n"))
       group = Pelomarix::Group.new.setEntitiesByType("Element", [1]).addEntitiesByType("MPC", [10])
       path = m.path("rbe.msh")
       db.writeGmshMesh(path, 0, group, false)
       text = File.read(path)
       [text[/\$Nodes\n\d+\n(.*)\$EndNodes/m, 1].lines.map { |l| l.split.first },
        text.lines.grep(/^-/).map(&:chomp)]
     end, returns([%w[1 2 3 4 5], ["-1 1 2 0 0 2 5 "]])],
    ["writeGmsh: one layer drawn per element: the lowest layer id at ElemCenters, the last entry at ElemCenterPoints",
     lambda do |m|
       path = m.path("v.pos")
       m.nastran.writeGmsh(path, 0, [[fibres, "C", "ElemCenters"], [fibres, "P", "ElemCenterPoints"]], nil, nil, false)
       drawn(path).map(&:uniq)
     end, returns([["2"], ["1"]])],
    ["writeGmsh: one view per layer",
     lambda do |m|
       path = m.path("v.pos")
       views = %w[Z1 Z2].map { |z| [fibres.extractResultOnLayers(z), "V #{z}", "ElemCenters"] }
       m.nastran.writeGmsh(path, 0, views, nil, nil, false)
       drawn(path).map(&:uniq)
     end, returns([["1"], ["2"]])],
    ["writeGmsh: at Nodes a node is drawn with its first entry in key order, and the warning lists the others",
     lambda do |m|
       path = m.path("v.pos")
       m.nastran.writeGmsh(path, 0, [[nodal(["NONE", 1.0], ["Z2", 2.0]), "N", "Nodes"],
                                     [nodal(["Z1", 1.0], ["Z2", 2.0]), "F", "Nodes"],
                                     [nodal(["Z1", 1.0]), "Z1", "Nodes"]], nil, nil, false)
       drawn(path)
     end, returns([["1"], ["2"], ["1"]],
                  prints: ["   Failed keys :", "            -999         1      -102         0",
                           "            -999         1      -101         0"])],
    ["writeGmsh: the warning lists the entries that cannot be drawn",
     lambda do |m|
       path = m.path("v.pos")
       m.nastran.writeGmsh(path, 0, [[m.scalar(10 => 1.0, 99 => 2.0), "V", "ElemCenters"]], nil, nil, false)
       drawn(path).map(&:uniq)
     end, returns([["1"]], prints: %(Warning from "dataBase::gmsh::writeResult" :\n) +
                                   %(   Some problems when writing "V"\n   Failed keys :\n) +
                                   "      #{'99'.rjust(10)}#{'-999'.rjust(10)}#{'-999'.rjust(10)}#{'0'.rjust(10)}\n")],
    ["writeGmsh: a view with nothing to draw is written empty, in its place among the other views, " \
     "and the warning says so",
     lambda do |m|
       path = m.path("v.pos")
       corners = m.scalar({})
       corners.insert([10, 1], ["NONE", 1.0])
       missing = m.scalar({})
       missing.insert([99, 1], ["NONE", 1.0])
       m.nastran.writeGmsh(path, 0, [[Pelomarix::Result.new, "E", "Nodes"], [corners, "C", "Nodes"],
                                     [missing, "M", "ElemCorners"], [m.scalar({}), "EC", "ElemCenters"],
                                     [m.scalar({}), "P", "ElemCenterPoints"],
                                     [Pelomarix::Result.new, "N", "ElemCenterPoints"],
                                     [m.scalar(99 => 2.0), "MP", "ElemCenterPoints"],
                                     [m.scalar(10 => 1.5), "V", "ElemCenters"]], nil, nil, false)
       [view_names(path), drawn(path)]
     end, returns([%w[E C M EC P N MP V], [[], [], [], [], [], [], [], ["1.5"] * 4]],
                  prints: [%(   Some problems when writing "E"\n   No entry to draw at "Nodes": the view is empty\n),
                           %(   Some problems when writing "C"\n   No entry to draw at "Nodes": the view is empty\n),
                           %(   Some problems when writing "M"\n   Failed keys :\n) +
                           "      #{'99'.rjust(10)}#{'1'.rjust(10)}#{'-999'.rjust(10)}#{'0'.rjust(10)}\n" \
                           "   Nothing could be drawn: the view is empty\n",
                           %(   Some problems when writing "EC"\n   No entry to draw at "ElemCenters": the view is empty\n)] +
                          %w[P N].map { |v| %(   Some problems when writing "#{v}"\n#{EMPTY_VIEW}) } +
                          [%(   Some problems when writing "MP"\n   Failed keys :\n) +
                           "      #{'99'.rjust(10)}#{'-999'.rjust(10)}#{'-999'.rjust(10)}#{'0'.rjust(10)}\n" \
                           "   Nothing could be drawn: the view is empty\n"])],
    ["writeGmsh: an element tied to the ground is left out of the views of elements and named in their warnings, " \
     "the file written with every view",
     lambda do |m|
       db = Pelomarix::NastranDb.new
       db.readBdf(m.write("grounded.bdf", GROUNDED_DECK))
       path = m.path("v.pos")
       all = db.getGroupAllFEM
       values = m.scalar(10 => 1.0, 301 => 2.0)
       db.writeGmsh(path, 0, [[values, "V", "ElemCenters"], [values, "P", "ElemCenterPoints"]],
                    [[all, "mesh"]], [[all, "skeleton"]], false)
       [view_names(path), drawn(path).map(&:uniq)]
     end, returns([%w[V P mesh skeleton], [["1"], %w[1 2], %w[12 10 11], ["0"]]],
                  prints: [%(   Some problems when writing "V"\n   Failed keys :\n#{centre_key(301)}),
                           %(   Some problems when writing "mesh"\n   Failed keys :\n#{centre_key(301)}),
                           %(Warning from "dataBase::gmsh::writeSkeleton" :\n) +
                           %(   Some problems when writing "skeleton"\n   Failed elements :\n#{'301'.rjust(16)}\n)])],
    ["writeGmshMesh: an element tied to the ground or to a scalar point gets no row, without a line",
     lambda do |m|
       db = Pelomarix::NastranDb.new
       db.readBdf(m.write("springs.bdf", SPRINGS_DECK))
       path = m.path("springs.msh")
       db.writeGmshMesh(path, 0, m.group("Element 10:12 301:303"), false)
       File.read(path)[/\$Elements\n\d+\n(.*)\$EndElements/m, 1].lines.map { |l| l.split.first }
     end, returns(%w[10 11 12])],
    ["writeGmsh: a mesh view or a skeleton with nothing to draw is written empty, the warning says so",
     lambda do |m|
       path = m.path("v.pos")
       all = m.nastran.getGroupAllFEM
       none = Pelomarix::Group.new
       m.nastran.writeGmsh(path, 0, nil, [[none, "no mesh"], [all, "mesh"]],
                           [[none, "no skeleton"], [m.group("MPC 20"), "rigid"], [all, "skeleton"]], false)
       [view_names(path), drawn(path).map(&:uniq)]
     end, returns([%w[no_mesh mesh no_skeleton rigid skeleton], [[], %w[12 10 11], [], [], ["0"]]],
                  prints: [%(Warning from "dataBase::gmsh::writeMesh" :\n   Some problems when writing "no mesh"\n) +
                           "   The group holds no element: the view is empty\n",
                           %(Warning from "dataBase::gmsh::writeSkeleton" :\n) +
                           %(   Some problems when writing "no skeleton"\n) +
                           "   The group holds no element: the view is empty\n",
                           %(   Some problems when writing "rigid"\n   The group holds no element: the view is empty\n)])],
    ["writeGmsh: a skeleton of surfaces that share every edge, or of elements all left out, is written empty, " \
     "the warning says so",
     lambda do |m|
       db = Pelomarix::NastranDb.new
       # Two triangles on the same three grid points: a closed surface.
       db.readBdf(m.write("closed.bdf", GROUNDED_DECK.sub("ENDDATA", "CTRIA3  13      1       1       2       4\n" \
                                                                     "CTRIA3  14      1       4       1       2\nENDDATA")))
       path = m.path("v.pos")
       db.writeGmsh(path, 0, nil, nil, [[m.group("Element 13 14"), "closed"], [m.group("Element 301"), "spring"]], false)
       [view_names(path), drawn(path)]
     end, returns([%w[closed spring], [[], []]],
                  prints: [%(   Some problems when writing "closed"\n   No edge to draw: the view is empty\n),
                           %(   Some problems when writing "spring"\n   Failed elements :\n#{'301'.rjust(16)}\n) +
                           "   Nothing could be drawn: the view is empty\n"])],
    ["writeGmsh: the entries of a vector Result at an element the model lacks are listed in the warning",
     lambda do |m|
       path = m.path("v.pos")
       v = Pelomarix::Result.new
       v.TensorOrder = 1
       v.Format = 1
       [10, 99].each { |e| v.insert([e], [0, 1.0, 2.0, 3.0]) }
       m.nastran.writeGmsh(path, 0, [[v, "V", "ElemCenters"]], nil, nil, false)
       view_names(path)
     end, returns(["V"], prints: %(   Some problems when writing "V"\n   Failed keys :\n#{centre_key(99)}))],
    ["writeGmsh: a failure of the writer leaves the file as it was",
     lambda do |m|
       path = m.write("keep.pos", KEEP)
       begin
         m.nastran.writeGmsh(path, 99, [[m.scalar(10 => 1.0), "V", "ElemCenters"]])
       ensure
         raise "file changed" unless File.read(path) == KEEP
       end
     end, raises("coordSys not found !")]
  ].freeze

  # The von Mises stress of the shells 6 to 11 of the solver's files at
  # their corners (both fibres of the two CQUAD4), averaged to their eight
  # grid points.
  def self.nodal_von_mises
    db = ModelFixtures.shell_model
    shells = Pelomarix::Group.new
    shells.setEntities("Element 6:11")
    corners = db.getResultCopy("DEFAULT", "Statics", "Stress Tensor", "ElemCorners", shells)
    [db, corners.deriveTensorToOneScal("VonMises").deriveByRemapping("CornersToNodes", "average", db)]
  end

  # The records of an OP2 file of the solver (little-endian) as [block
  # name, words]: a block begins with a record of its name alone.
  def self.op2_records(path)
    bytes = File.binread(path)
    records = []
    name = nil
    at = 0
    while at < bytes.bytesize
      n = bytes.byteslice(at, 4).unpack1("l<")
      record = bytes.byteslice(at + 4, n)
      at += n + 8
      if n == 8 && record.match?(/\A[A-Z][A-Z0-9 ]{7}\z/)
        name = record.strip
      elsif n > 4
        records << [name, record.unpack("l<*")]
      end
    end
    records
  end

  # Of each element id: the second of the three codes of the geometry record
  # whose first entry is the element's, and the element types of the result
  # tables whose first entry is the element's, ascending (the identification
  # record of a table, of 146 words, holds the element type as its third
  # word; an entry begins with 10 times the element id plus a device code).
  def self.op2_element_types(path, ids)
    records = op2_records(path)
    ids.to_h do |e|
      model = records.find { |block, w| block.to_s.match?(/\AI?GEOM2/) && w[3] == e }
      tables = records.each_cons(2).filter_map do |(block, w), (_, entries)|
        w[2] if block.to_s.start_with?("O") && w.size == 146 && entries[0] / 10 == e
      end
      [e, [model[1][1], tables.uniq.sort]]
    end
  end

  REAL_ROWS = [
    ["getElementType: the number of the element's model record, not the element type of the result tables",
     lambda do |_|
       # The model of the bulk data, and the one the OP2 file holds.
       shells = Pelomarix::NastranDb.new
       shells.readBdf(ModelFixtures.fixture(SHELLS_BDF))
       plies = Pelomarix::NastranDb.new
       plies.readOp2(ModelFixtures.fixture(PLIES_OP2), "Model")
       [[shells, SHELLS_OP2, [6, 8, 13]], [plies, PLIES_OP2, [101]]].flat_map do |db, op2, ids|
         file = op2_element_types(ModelFixtures.fixture(op2), ids)
         ids.map { |e| [db.getElementTypeName(e), db.getElementType(e)] + file[e] }
       end
     end, returns([["CQUAD4", 51, 51, [144]], ["CTRIA3", 59, 59, [74]], ["CBAR", 24, 24, [34]],
                   ["CQUAD4", 51, 51, [33, 95]]])],
    ["writeGmsh: at Nodes, both fibres averaged to the nodes draw Z2 and list the Z1 keys; one fibre alone is drawn whole",
     lambda do |m|
       db, nodal = nodal_von_mises
       path = m.path("v.pos")
       z1 = nodal.extractResultOnLayers("Z1")
       db.writeGmsh(path, 0, [[nodal, "vm", "Nodes"], [z1, "vm Z1", "Nodes"]], nil, nil, false)
       z2 = nodal.extractResultOnLayers("Z2").getData.map { |d| d[5] }
       drawn(path).map(&:size) + [drawn(path)[0].map(&:to_f).zip(z2).all? { |a, b| (a - b).abs <= 1e-5 * b }]
     end, returns([8, 8, true],
                  prints: [%(   Some problems when writing "vm"\n   Failed keys :\n) +
                           [1, 2, 3, 4, 14, 15, 16, 17].map { |n| "      #{'-999'.rjust(10)}#{n.to_s.rjust(10)}      -101         0\n" }.join])]
  ].freeze

  def test_claims_on_small_models
    assert_claims(ROWS)
  end

  # --- what the real Gmsh does with the files the library writes

  # The Gmsh whose reading of the mesh files the page describes.
  GMSH_OF_THE_PAGE = "4.8.4"

  # Skips the test, saying why, unless the gmsh on the PATH is the one whose
  # handling of the mesh files the DataBase page tells.
  def need_gmsh_of_the_page
    version = gmsh_version
    return if version == GMSH_OF_THE_PAGE

    skip_saying "the DataBase page says what Gmsh #{GMSH_OF_THE_PAGE} does with the mesh files; " \
                "this machine has Gmsh #{version}"
  end

  # Gmsh reads the views of pos (in dir) without an Error line, their bounds
  # those expected: "views N", then "view I MIN MAX" a view.
  def assert_gmsh_views(dir, pos, expected)
    out = gmsh_view_bounds(dir, pos)
    refute_match(/^Error/, out, pos)
    assert_equal expected, out.lines.map(&:strip).grep(/^view/), pos
  end

  # A scalar real result of one value per key given.
  def scalars(values)
    r = Pelomarix::Result.new
    r.TensorOrder = 0
    r.Format = 1
    values.each { |key, v| r.insert(key, ["NONE", v]) }
    r
  end

  # The model of a bulk data file (or of the deck, written there first),
  # read in dir without a word.
  def model(dir, path, deck = nil)
    File.write(path, deck) if deck
    db = Pelomarix::NastranDb.new
    quietly(dir) { db.readBdf(path) }
    db
  end

  # The one-element composite model with its laminate numbered id.
  def laminate(id)
    ModelFixtures::COMPOSITE_DECK.sub("CQUAD4  10      7", "CQUAD4  10      #{id.to_s.ljust(8)}")
                                 .sub("PCOMP   7       ", "PCOMP   #{id.to_s.ljust(8)}")
  end

  def test_gmsh_reads_the_view_files
    gmsh_version
    Dir.mktmpdir("gmsh") do |dir|
      db = model(dir, ModelFixtures.write_small_deck(dir))
      all = db.getGroupAllFEM
      result = scalars([10] => 1.5, ["NONE", 7] => 2.5)
      [false, true].each do |binary|
        pos = "v#{binary ? '_b' : ''}.pos"
        # A view of nothing to draw at ElemCenterPoints is written empty.
        quietly(dir) do
          db.writeGmsh(File.join(dir, pos), 0, [[result, "V", "ElemCenters"], [result, "N", "Nodes"],
                                                [Pelomarix::Result.new, "E", "ElemCenterPoints"]],
                       [[all, "mesh"]], [[all, "skeleton"]], binary)
        end
        out, status = gmsh(dir, "-check", pos)
        assert status.success?, "gmsh -check #{pos}: #{status.inspect}\n#{out}"
        refute_match(/^Error/, out, "gmsh -check #{pos}")
        # Gmsh reads each view whole: the mesh view carries the element ids;
        # the empty view has no value, its bounds the widest ones reversed.
        out = gmsh_view_bounds(dir, pos)
        assert_equal ["views 5", "view 0 1.5 1.5", "view 1 2.5 2.5", "view 2 1e+200 -1e+200", "view 3 10 12",
                      "view 4 0 0"],
                     out.lines.map(&:strip).grep(/^view/), pos
      end
    end
  end

  # A view name of each class of bytes, and the name Gmsh shows for it.
  VIEW_NAMES = {
    "a b\tc\nd\re\vf\fg" => "a_b_c_d_e_f_g", "Von Mises\r" => "Von_Mises_", "" => "_",
    %q(q"u'o`te$%s%d\\) => nil, "$EndView" => nil, "\x01\x1b\x7f" => nil, "\xC3\xA9\xFF\x80".b => nil,
    "a^b" => "a b", "n" * 255 => nil
  }.freeze

  # Gmsh reads every view of a file, in its place, under the name the page
  # says, whatever bytes the name holds; what it does with the name lines
  # that the library does not write.
  def test_gmsh_reads_each_view_name_as_the_page_says
    gmsh_version
    Dir.mktmpdir("gmsh") do |dir|
      db = model(dir, ModelFixtures.write_small_deck(dir))
      all = db.getGroupAllFEM
      values = scalars(["NONE", 1] => 1.5)
      names = VIEW_NAMES.keys
      shown = VIEW_NAMES.map { |name, gmsh_name| (gmsh_name || name).b }
      # Results, meshes and skeletons share the names, in turn.
      lists = [[], [], []]
      names.each_with_index { |name, i| lists[i % 3] << name }
      [false, true].each do |binary|
        pos = "names#{binary ? '_b' : ''}.pos"
        quietly(dir) do
          db.writeGmsh(File.join(dir, pos), 0, lists[0].map { |n| [values, n, "Nodes"] },
                       lists[1].map { |n| [all, n] }, lists[2].map { |n| [all, n] }, binary)
        end
        views, out, status = gmsh_views(dir, pos)
        read = views.map(&:name)
        assert status.success?, "gmsh on #{pos}: #{status.inspect}\n#{out}"
        refute_match(/^Error/, out, pos)
        order = lists.flatten.map { |n| names.index(n) }
        assert_equal order.map { |i| shown[i] }, read, pos

        # The name lines the library no longer writes, in a file it wrote.
        bytes = File.binread(File.join(dir, pos))
        first = "$View\n#{lists[0][0].tr(" \t\n\r\v\f", '_')} 1\n"
        assert bytes.start_with?("$PostFormat\n"), pos
        assert bytes.include?(first), pos
        lines = ["a b", "a\tb", "a\nb", "a\rb", "a\vb", "a\fb"].to_h { |l| [l, :unread] }
        lines.merge("" => binary ? :unread : "1", "n" * 270 => :abort).each do |line, outcome|
          File.binwrite(File.join(dir, "hand.pos"), bytes.sub(first, "$View\n#{line} 1\n"))
          if outcome == :abort
            out, status = gmsh_saving_views(dir, "hand.pos")
            assert status.signaled? && status.termsig == Signal.list["ABRT"], "#{status.inspect}\n#{out}"
            assert_includes out, "*** stack smashing detected ***"
            next
          end
          views, out, = gmsh_views(dir, "hand.pos")
          read = views.map(&:name)
          if outcome == :unread
            assert_includes out.lines.map(&:chomp), "Error   : Read error", line.inspect
            assert_empty read, line.inspect
          else
            assert_equal outcome, read.first, line.inspect
          end
        end
      end
    end
  end

  # The small plate with its quadrangles numbered 1234567 and 99999999.
  SEVEN_DIGITS_DECK = ModelFixtures::SMALL_DECK.sub("CQUAD4  10      ", "CQUAD4  1234567 ")
                                               .sub("CQUAD4  11      ", "CQUAD4  99999999")

  # Gmsh reads the values as the page says: whole from a binary file, to six
  # digits from a text one, NaN and the infinities included; and the ids of
  # a mesh view as single-precision values.
  def test_gmsh_reads_the_values_as_the_page_says
    gmsh_version
    Dir.mktmpdir("gmsh") do |dir|
      db = model(dir, File.join(dir, "seven.bdf"), SEVEN_DIGITS_DECK)
      values = [1.5, 0.1, 1_234_567.0, -2.5e-30, Float::NAN, -Float::NAN, Float::INFINITY, -Float::INFINITY]
      views = values.map { |v| [scalars(["NONE", 1] => v), "v", "Nodes"] }
      single = ->(v) { [v].pack("f").unpack1("f") }
      { false => ["1.5", "0.1", "1.23457e+06", "-2.5e-30", "nan", "-nan", "inf", "-inf"],
        true => values.map { |v| format("%.16g", single[v]).downcase } }.each do |binary, texts|
        pos = "values#{binary ? '_b' : ''}.pos"
        quietly(dir) { db.writeGmsh(File.join(dir, pos), 0, views, [[db.getGroupAllFEM, "mesh"]], nil, binary) }
        unless binary
          written = File.read(File.join(dir, pos)).scan(/^0 0 0 0\n0\.0\n0 0 0\n(.*)\n\$EndView/).flatten
          assert_equal texts, written
        end
        read, out, status = gmsh_views(dir, pos)
        assert status.success?, "gmsh on #{pos}: #{status.inspect}\n#{out}"
        read_values = read.first(values.size).map { |v| v.items.map(&:last).flatten }
        expected = texts.map { |t| [gmsh_number(t)] }
        assert_equal expected.to_s, read_values.to_s, pos
        assert_equal [["ST", [12.0] * 3], ["SQ", [binary ? 1_234_567.0 : 1_234_570.0] * 4], ["SQ", [1.0e8] * 4]],
                     read.last.items, pos
      end
    end
  end

  # Gmsh reads what it is given of the mesh file msh (in dir) with
  # `gmsh - msh -parse_and_exit`: exit status 0, no Error or Warning line;
  # what it prints.
  def assert_gmsh_parses(dir, msh)
    out, status = gmsh(dir, "-", msh, "-parse_and_exit")
    assert status.success?, "gmsh - #{msh} -parse_and_exit: #{status.inspect}\n#{out}"
    assert_empty out.lines.grep(/^(Error|Warning)/), msh
    out.lines.map(&:chomp)
  end

  # The small plate with its rigid element, and a shell of the laminate 4 and
  # one of the laminate 7 (Gmsh crashed on the first and found no element in
  # the second while their laminate ids were written): read whole.
  def test_gmsh_on_the_mesh_files
    need_gmsh_of_the_page
    Dir.mktmpdir("gmsh") do |dir|
      plate = Pelomarix::NastranDb.new
      quietly(dir) { plate.readBdf(ModelFixtures.write_small_deck(dir)) }
      meshes = { "plate" => plate }
      [4, 7].each do |id|
        meshes["lam#{id}"] = Pelomarix::NastranDb.new
        quietly(dir) { meshes["lam#{id}"].readBdf(File.join(dir, "lam#{id}.bdf").tap { |f| File.write(f, laminate(id)) }) }
      end
      meshes.each do |name, db|
        assert_gmsh_reads_mesh_whole(dir, name, db, db.getGroupAllFEM)
        %W[#{name}.msh #{name}_b.msh].each { |msh| assert_gmsh_parses(dir, msh) }
      end
      assert_equal "10 3 2 4 4 1 2 3 4 ", File.read(File.join(dir, "lam4.msh")).lines.grep(/^10 /).first.chomp
      # The rigid element's leg -1, as Gmsh holds it.
      assert_equal ["-1 1 2 0 0 7 6 "], File.read(File.join(dir, "plate.msh")).lines.grep(/^-/).map(&:chomp)
      gmsh_mesh(dir, "plate.msh")
      assert_match(/^18446744073709551615 7 6 ?$/, File.read(File.join(dir, "held.msh")))
    end
  end

  SATELLITE_BDF = "Satellite_V02/JOBS/QS/relative_path.bdf"
  HD15901_BDF = "wild/hd15901.bdf"

  # A group of the model's elements of the given type.
  def elements_of(db, type)
    ids = []
    db.each_elemId { |e| ids << e if db.getElementTypeName(e) == type }
    Pelomarix::Group.new.tap { |g| g.setEntities("Element #{ids.join(' ')}") }
  end

  # The satellite's mesh, and its bars, masses and shells apart, and
  # hd15901's mesh: read whole, in both forms.
  def test_gmsh_on_the_real_mesh_files
    need_fixture(SATELLITE_BDF, HD15901_BDF)
    need_gmsh_of_the_page
    Dir.mktmpdir("gmsh") do |dir|
      satellite = Pelomarix::NastranDb.new
      quietly(dir) { satellite.readBdf(ModelFixtures.fixture(SATELLITE_BDF)) }
      hd = Pelomarix::NastranDb.new
      quietly(dir) { hd.readBdf(ModelFixtures.fixture(HD15901_BDF)) }
      meshes = { "satellite" => [satellite, satellite.getGroupAllFEM], "bars" => [satellite, elements_of(satellite, "CBAR")],
                 "masses" => [satellite, elements_of(satellite, "CONM2")],
                 "shells" => [satellite, elements_of(satellite, "CQUAD4")], "hd" => [hd, hd.getGroupAllFEM] }
      assert_equal [102, 16, 1392], %w[bars masses shells].map { |k| meshes[k][1].NbrElements }
      rows = meshes.to_h do |name, (db, group)|
        rows = assert_gmsh_reads_mesh_whole(dir, name, db, group)
        %W[#{name}.msh #{name}_b.msh].each { |msh| assert_gmsh_parses(dir, msh) }
        [name, rows]
      end
      assert_includes assert_gmsh_parses(dir, "satellite.msh"), "Info    : 1516 elements"
      # The masses without property; the legs of the RBE2 numbered -1 to -6.
      assert_equal [[15, 2, 0, 0]], rows["masses"].map { |r| r[1, 4] }.uniq
      assert_equal [-1, -2, -3, -4, -5, -6], rows["satellite"].map(&:first).select(&:negative?)
      assert_equal [[1, 2, 0, 0]], rows["satellite"].select { |r| r[0].negative? }.map { |r| r[1, 4] }.uniq
      # hd15901's grounded spring gets no row: two rods, three shells, two plot elements.
      assert_equal [10, 20, 30, 40, 50, 70, 80], rows["hd"].map(&:first)
      # The row a grounded spring would have, on grid point 1 and 0: Gmsh
      # refuses the file.
      File.write(File.join(dir, "hd_grounded.msh"),
                 File.read(File.join(dir, "hd.msh")).sub("$Elements\n7\n", "$Elements\n8\n")
                     .sub("$EndElements", "301 1 2 0 0 1 0 \n$EndElements"))
      out, status = gmsh(dir, "-check", "hd_grounded.msh")
      assert_equal 1, status.exitstatus, out
      assert_includes out.lines.map(&:chomp), "Error   : Wrong node index 0"
      assert_includes out.lines.map(&:chomp), "Error   : Error loading 'hd_grounded.msh'"
    end
  end

  # hd15901's views with its grounded spring, and empty group views: Gmsh
  # reads every view, in its place.
  def test_gmsh_reads_the_views_of_a_grounded_spring
    need_fixture(HD15901_BDF)
    gmsh_version
    Dir.mktmpdir("gmsh") do |dir|
      db = model(dir, ModelFixtures.fixture(HD15901_BDF))
      all = db.getGroupAllFEM
      none = Pelomarix::Group.new
      values = scalars([30] => 30.0, [301] => 301.0)
      [false, true].each do |binary|
        pos = "hd#{binary ? '_b' : ''}.pos"
        printed = File.join(dir, "printed")
        raised, = DocsClaims.observe(printed) do
          db.writeGmsh(File.join(dir, pos), 0, [[values, "V", "ElemCenters"], [values, "P", "ElemCenterPoints"]],
                       [[none, "none"], [all, "mesh"]], [[all, "skeleton"], [none, "none"]], binary)
        end
        assert_nil raised
        assert_includes File.read(printed), %(   Some problems when writing "skeleton"\n   Failed elements :\n#{'301'.rjust(16)}\n)
        # The spring drawn at its grid point in the view of centre points
        # only; the empty views without a value.
        assert_gmsh_views(dir, pos, ["views 6", "view 0 30 30", "view 1 30 301", "view 2 1e+200 -1e+200",
                                     "view 3 10 80", "view 4 0 0", "view 5 1e+200 -1e+200"])
      end
    end
  end

  # The small plate with elements that the views of elements and the mesh
  # cannot draw: a fastener defined by its property (GA and GB blank: no
  # corner), and a spring on a scalar point whose id it has (the model keeps
  # the spring, the point stays a scalar point).
  UNDRAWABLE_DECK = ModelFixtures::SMALL_DECK.sub("ENDDATA", <<~BDF.chomp)
    CFAST   401     9       PROP    1       1       3
    SPOINT  60
    CELAS1  60      7       60      0       1       1
    PELAS   7       1.+5
    ENDDATA
  BDF

  # Every view kind of that model, an empty result among the results: the
  # elements that cannot be drawn are left out and named, and Gmsh reads every
  # view, in its place.
  def test_gmsh_reads_every_view_in_its_place
    gmsh_version
    Dir.mktmpdir("gmsh") do |dir|
      db = model(dir, File.join(dir, "undrawable.bdf"), UNDRAWABLE_DECK)
      all = db.getGroupAllFEM
      centres = scalars([10, 11, 60, 401].to_h { |e| [[e], e * 1.0] })
      nodes = scalars((1..7).to_h { |n| [["NONE", n], n * 1.0] })
      [false, true].each do |binary|
        pos = "all#{binary ? '_b' : ''}.pos"
        printed = File.join(dir, "printed")
        raised, = DocsClaims.observe(printed) do
          db.writeGmsh(File.join(dir, pos), 0, [[centres, "C", "ElemCenters"], [Pelomarix::Result.new, "E", "Nodes"],
                                                [centres, "P", "ElemCenterPoints"], [nodes, "N", "Nodes"]],
                       [[all, "mesh"]], [[all, "skeleton"]], binary)
        end
        assert_nil raised
        text = File.read(printed)
        keys = ->(*elements) { "   Failed keys :\n" + elements.map { |e| self.class.centre_key(e) }.join }
        assert_includes text, %(   Some problems when writing "C"\n#{keys[60, 401]})
        # The spring 60 on the scalar point 60, which the model keeps as the
        # spring, is drawn at its grid point.
        refute_includes text, %(Some problems when writing "P")
        assert_includes text, %(   Some problems when writing "mesh"\n#{keys[60, 401]})
        assert_includes text, %(   Some problems when writing "skeleton"\n   Failed elements :\n) +
                              "#{'60'.rjust(16)}\n#{'401'.rjust(16)}\n"
        # The fastener drawn at its grid point GS among the centre points; the
        # empty view without a value.
        assert_gmsh_views(dir, pos, ["views 6", "view 0 10 11", "view 1 1e+200 -1e+200", "view 2 10 401",
                                     "view 3 1 7", "view 4 10 12", "view 5 0 0"])
      end
      db.writeGmshMesh(File.join(dir, "undrawable.msh"), 0, all, false)
      assert_equal %w[10 11 12 -1],
                   File.read(File.join(dir, "undrawable.msh"))[/\$Elements\n\d+\n(.*)\$EndElements/m, 1]
                       .lines.map { |l| l.split.first }
    end
  end

  def test_claims_on_real_files
    need_fixture(SHELLS_BDF, SHELLS_OP2, PLIES_OP2)
    assert_claims(REAL_ROWS)
  end
end

require "docs_claims"

# docs/ruby/NastranDb.md: what fails, what an unknown or empty input gives,
# and the values the page shows.
class DocsClaimsNastranDbTest < Minitest::Test
  include DocsClaims
  include ModelFixtures
  PLATE_OP2 = "plate/plate.op2"
  SHELLS_BDF = ModelFixtures::SHELLS_BDF
  SHELLS_OP2 = ModelFixtures::SHELLS_OP2
  CYCLES_OP2 = "wild/dofm12.op2"
  # The solver's CQUAD4 101 of three plies, failure indices by Tsai-Hill;
  # one of two plies, failure indices by maximum strain.
  HILL_OP2 = "other/v10112.op2"
  STRAIN_OP2 = "other/randvar2.op2"
  TWO_ENERGY_BLOCKS_OP2 = "wild/modes_elements.op2"
  # The fuzzer's input whose chain of blocks comes back to an empty block.
  EMPTY_BLOCK_CHAIN_XDB = File.expand_path("../../fuzz/seeds/xdb/empty-block-chain.xdb", __dir__)
  # Heat transfer: a steady run, and a transient one that writes its tables
  # both SORT1 and SORT2.
  HEAT_OP2 = "other/hd15306.op2"
  HEAT_SORT2_OP2 = "wild/hd15901.op2"
  # Ply stresses (OES1C) and strains (OSTR1C) whose headers both give the
  # stress code 0 of stresses.
  STRAINS_AS_STRESSES_OP2 = "wild/composite_plate_2022.op2"

  # The stresses of the CQUAD4 6 at its centre, read from the solver's
  # files: its first fibre line (at -0.125) gives XX 615.2159, the second
  # (at 0.125) 496.2401.
  def self.centre_stresses_of_quad6
    db = ModelFixtures.shell_model
    g = Pelomarix::Group.new
    g.setEntities("Element 6")
    db.getResultCopy("DEFAULT", "Statics", "Stress Tensor").extractResultOnEntities("ElemCenters", g)
  end

  SHELLS_F06 = "sol_101_elements/static_solid_shell_bar.f06"

  # The numbers of the listing's line of the element forces that pattern
  # matches (the first line after its table's title).
  def self.listed(title, pattern)
    lines = File.readlines(ModelFixtures.fixture(SHELLS_F06))
    from = lines.index { |l| l.include?(title) }
    lines[from..].find { |l| l =~ pattern }.split.map(&:to_f)
  end

  # The 1-D element forces of the solver's files where the page's rule and
  # the .f06 listing disagree, to the listing's 7 digits: [key, read, from
  # the listing] of each.
  def self.beam_forces_against_listing
    db = ModelFixtures.shell_model
    forces = db.getResultCopy("DEFAULT", "Statics", "Beam Forces")
    moments = db.getResultCopy("DEFAULT", "Statics", "Beam Moments")
    # CBAR 13: end A (plane 1, 2), end B (plane 1, 2), shears, axial, torque.
    _, a1, a2, b1, b2, s1, s2, axial, torque = listed("( C B A R )", /^\s+13\s/)
    # CBEAM 12 at grid 18: moments, shears (planes 1, 2), axial, torque.
    _, _, m1, m2, t1, t2, beam_axial, beam_torque = listed("( C B E A M )", /^\s+18\s/)
    # CROD 14: axial force and torque.
    _, rod_axial, rod_torque = listed("( C R O D )", /^\s+14\s/)
    expected = [[forces, [13, "NONE"], [axial, 0, 0, s1, 0, s2]],
                [moments, [13, 19], [torque, 0, 0, -a2, 0, a1]],
                [moments, [13, 23], [torque, 0, 0, -b2, 0, b1]],
                [forces, [12, 18], [beam_axial, 0, 0, t1, 0, t2]],
                [moments, [12, 18], [beam_torque, 0, 0, -m2, 0, m1]],
                [forces, [14, "NONE"], [rod_axial, 0, 0, 0, 0, 0]],
                [moments, [14, "NONE"], [rod_torque, 0, 0, 0, 0, 0]]]
    expected.reject do |res, key, want|
      row = res.getData.find { |d| d[0, 2] == key }
      row && row[4] == "elemCS" && row[5..].zip(want).all? { |x, y| (x - y).abs <= 5e-7 * [y.abs, 1e-3].max }
    end.map { |res, key, want| [key, res.getData.find { |d| d[0, 2] == key }, want] }
  end

  # A CQUAD8 whose mid-side nodes 6 and 8 are left blank.
  QUAD8 = <<~BDF.freeze
    BEGIN BULK
    GRID    1               0.0     0.0     0.0
    GRID    2               2.0     0.0     0.0
    GRID    3               2.0     2.0     0.0
    GRID    4               0.0     2.0     0.0
    GRID    5               1.0     0.0     0.0
    GRID    7               1.0     2.0     0.0
    CQUAD8  10      1       1       2       3       4       5               +
    +       7
    PSHELL  1       1       0.1
    MAT1    1       70000.          0.3
    ENDDATA
  BDF

  # A deck that includes part.bdf (one grid point) from the folder inc, by
  # the name the caller gives.
  def self.including(m, name)
    Dir.mkdir(m.path("inc"))
    m.write("inc/part.bdf", "GRID    8               3.0     0.0     0.0\n")
    m.write("main.dat", "BEGIN BULK\nINCLUDE '#{name}'\nGRID    1               0.0     0.0     0.0\nENDDATA\n")
  end

  # An element on the missing grid points 2, 5 and 4.
  def self.unresolved(m)
    db = NastranDb.new
    db.readBdf(m.write("bad.bdf", "BEGIN BULK\nGRID    1               0.0     0.0     0.0\n" \
                                   "CQUAD4  10      1       1       2       5       4\nENDDATA\n"))
    db
  end

  KEEP = "KEEP\n"

  # The ids that an each_...Id method of the database yields, in order.
  def self.yielded(db, method)
    ids = []
    db.public_send(method) { |id| ids << id }
    ids
  end

  # An OP2 file (little-endian, without a tape header) of one model per id:
  # a GPLS block that names the superelement (nil: a header without the id),
  # then a GEOM1S block of the grid point 1 at x = 1, 5, 9... and of the
  # grid point 2 from the second model on.
  def self.superelements(m, ids)
    grid = ->(id, x) { [id, 0].pack("l<*") + [x, 0, 0].pack("e*") + [0, 0, 0].pack("l<*") }
    file = ids.each_with_index.map do |id, k|
      points = grid.call(1, 1.0 + 4 * k) + (k.positive? ? grid.call(2, 0.0) : "")
      op2_block("GPLS", "GPL     " + (id ? [id].pack("l<") : ""), [1].pack("l<")) +
        op2_block("GEOM1S", "GEOM1S  ", [4501, 45, 1].pack("l<*") + points)
    end
    m.write("se.op2", file.join + op2_words(0))
  end

  # The Fortran records of the words: a String is one record, an Integer a
  # record of that one word (a KEY).
  def self.op2_words(*words)
    words.map do |w|
      s = w.is_a?(String) ? w : [w].pack("l<")
      [s.bytesize].pack("l<") + s + [s.bytesize].pack("l<")
    end.join
  end

  # A block of one data record after its header record.
  def self.op2_block(name, header, data)
    op2_words(2, name.ljust(8), -1, 7, [101, 1, 0, 0, 0, 0, 0].pack("l<*"), -2, 1, 0, header.bytesize / 4, header,
              -3, 1, 0, data.bytesize / 4, data, -1, 1, 0, 0)
  end

  # A file of one result block of one table: a statics table of the CQUAD4
  # 3 (its two fibres' XX 1 and -1) under the stress code given.
  def self.shell_table(m, block, stress_code)
    header = Array.new(146, 0)
    { 1 => 11, 2 => 5, 3 => 33, 4 => 1, 5 => 1, 9 => 1, 10 => 17, 11 => stress_code }.each { |w, v| header[w - 1] = v }
    texts = (" " * 384).unpack("l<*")
    header[50, 96] = texts
    fibre = ->(z, xx) { [z, xx, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0].pack("e*") }
    data = [31].pack("l<") + fibre.call(-0.5, 1.0) + fibre.call(0.5, -1.0)
    name = block.ljust(8)
    m.write("shells.op2", op2_words(2, name, -1, 7, [101, 0, 0, 0, 0, 0, 0].pack("l<*"), -2, 1, 0, 7,
                                    name + [0, 0, 0, 0, 0].pack("l<*"), -3, 1, 0, 146, header.pack("l<*"), -4, 1, 0,
                                    data.bytesize / 4, data, -5, 1, 0, 0, 0))
  end

  # An OP2 file whose tape header names the version, of one model block.
  def self.versioned(m, version, name, data)
    tape = op2_words(3, [12, 17, 26].pack("l<*"), 7, "NASTRAN FORT TAPE ID CODE - ", 2, version.ljust(8), -1, 0)
    m.write("model.op2", tape + op2_block(name, name.ljust(8), data) + op2_words(0))
  end

  # Eighteen PBUSH 1 to 18 of the 23 words of the PBUSH of
  # pn_mwe_s-sol_111.op2: K1 to K6 1e12, B and GE 0, SA ST EA ET 1.0.
  PBUSHES = ([1402, 14, 37].pack("l<*") +
             (1..18).map { |id| [id].pack("l<") + ([1e12] * 6 + [0.0] * 12 + [1.0] * 4).pack("e*") }.join).freeze

  # The MAT10 1 of test_vba.op2 (NX2206.5) in its ten words, ALPHA 0.5 given:
  # cut in five words, its second entry would be MAT10 1056964608.
  MAT10_ALPHA = ([2801, 28, 365, 1].pack("l<*") + [141.83, 1.2041e-9, 343210.0, 0.0, 0.5].pack("e*") +
                 [0, 0, 0, 0].pack("l<*")).freeze

  # The element 10 of a PCOMP of two plies and the element 11 of a PCOMPG
  # of the global plies 101 and 102, on the grid points 1 to 6 of the small
  # deck.
  PLIES = ("BEGIN BULK\n" + ModelFixtures::SMALL_DECK.lines.grep(/\AGRID    [1-6] /).join + <<~BDF).freeze
    CQUAD4  10      7       1       2       5       4
    CQUAD4  11      8       2       3       6       5
    PCOMP   7                                                               +
    +       3       0.125   0.0     YES     3       0.125   90.0    YES
    PCOMPG  8                                                               +
    +       101     3       0.125   0.0     YES                             +
    +       102     3       0.125   90.0    YES
    MAT8    3       130000. 9000.   0.3     5000.
    ENDDATA
  BDF

  # Runs the call on a file holding KEEP; raises when the file changed.
  def self.keeping(m)
    path = m.write("keep.bdf", KEEP)
    yield path
  ensure
    raise "the file changed" unless File.read(path) == KEEP
  end

  ROWS = [
    ["getElementsAssociatedToPlies: PCOMPG global ply ids; the plies of a PCOMP never match",
     lambda do |m|
       db = NastranDb.new
       db.readBdf(m.write("plies.bdf", PLIES))
       [[1, 2], [101], 102].map { |ids| db.getElementsAssociatedToPlies(ids).getEntitiesByType("Element") }
     end, returns([[], [11], [11]])],
    ["NastranDb.new: always a NastranDb, and initialize is not called",
     ->(_) { Class.new(NastranDb) { def initialize = raise("called") }.new.class }, returns(NastranDb)],
    ["readBdf: an unreadable file raises, the model as it was",
     lambda do |m|
       db = m.nastran
       db.readBdf(m.path("none.bdf"))
     ensure
       raise "the model changed" unless db.NbrNodes == 7
     end, raises('impossible to open file "')],
    ["readBdf: a wrong card raises, the model as it was",
     lambda do |m|
       db = m.nastran
       db.readBdf(m.write("card.bdf", "BEGIN BULK\nGRID    1               abc     0.0     0.0\nENDDATA\n"))
     ensure
       raise "the model changed" unless db.NbrNodes == 7
     end, raises("bad type.")],
    ["readBdf: a field that no field test reads raises with its text in a card that is read",
     ->(m) { NastranDb.new.readBdf(m.write("e7.dat", "BEGIN BULK\nMAT1, 10000, 1e7, , 0.3\nENDDATA\n")) },
     raises('The string is " 1e7".', "unknown field type")],
    ["readBdf: a field of another kind raises with its text",
     ->(m) { NastranDb.new.readBdf(m.write("kind.dat", "BEGIN BULK\nGRID,1,,2345,0.,0.\nENDDATA\n")) },
     raises('The string is "2345".', "bad type.")],
    ["readBdf: a file without BEGIN BULK gives no card, the model as it was, and says so",
     lambda do |m|
       db = m.nastran
       db.readBdf(m.write("bulk.dat", "GRID,100,,0.,0.,0.\n"))
       db.NbrNodes
     end, returns(7, prints: ["              TOTAL :  0", '   No card was read: the file holds no "BEGIN BULK" line.'])],
    ["readBdf: a bulk data section without card says so",
     ->(m) { NastranDb.new.readBdf(m.write("empty.dat", "BEGIN BULK\nENDDATA\n")) },
     returns(nil, prints: ["   No card was read."])],
    ["readBdf: a section of another model is passed over with its line",
     lambda do |m|
       db = NastranDb.new
       db.readBdf(m.write("se.dat", "BEGIN BULK\nGRID,1,,0.,0.,0.\nBEGIN SUPER=1\nGRID,2\n" \
                                    "INCLUDE 'none.bdf'\nENDDATA\n"))
       db.NbrNodes
     end, returns(1, prints: ['      Skipping bulk data section "BEGIN SUPER=1" (line 3 of "'])],
    ["readBdf: a card that no reader takes is skipped whatever its fields hold",
     lambda do |m|
       db = NastranDb.new
       db.readBdf(m.write("eq.dat", "BEGIN BULK\nDEQATN  1       F(D1,D2)= D2/D1\nGRID,1\nENDDATA\n"))
       db.NbrNodes
     end, returns(1, prints: ["             DEQATN :  1"])],
    ["readBdf: a replicated card raises",
     ->(m) { NastranDb.new.readBdf(m.write("rep.dat", "BEGIN BULK\nGRID,1,,0.,0.,0.\n=(2)\nENDDATA\n")) },
     raises("No replication is allowed in Bulk Data File!")],
    ["readBdf: a line cut by a NUL character raises",
     ->(m) { NastranDb.new.readBdf(m.write("nul.dat", "BEGIN BULK\nGRID,2,,1.,2.\0,3.\nENDDATA\n")) },
     raises("holds a NUL character.")],
    ["readBdf: a model that does not resolve is read; the element keeps the missing ids",
     ->(m) { db = unresolved(m); db.getNodesAssociatedToElements(m.group("Element 10")).getEntitiesByType("Node") },
     returns([1, 2, 4, 5])],
    ["readBdf: what needs the missing node's position fails later: the coordinates, the element axes, the turns",
     lambda do |m|
       db = unresolved(m)
       at = ->(cs) { Result.new.tap { |r| r.TensorOrder = 1; r.Format = 1; r.insert([10], [cs, 1.0, 0.0, 0.0]) } }
       cylinder = CoordSys.new
       cylinder.initWith3Points("CORDC", db, 0, [5.0, 0.0, 0.0], [5.0, 0.0, 1.0], [6.0, 0.0, 0.0])
       [-> { db.generateCoordResults }, -> { db.generateElemAxesResults("A", "S", 0) },
        -> { at.call(0).modifyRefCoordSys(db, "elemCS") }, -> { at.call("elemCS").modifyRefCoordSys(db, 0) },
        -> { at.call(0).modifyRefCoordSys(db, cylinder) }, -> { at.call(0).modifyRefCoordSys(db, 0) }].map do |call|
         call.call
         :done
       rescue Exception
         :refused
       end
     end, returns([:refused] * 5 + [:done], prints: ["Element node cannot be found."])],
    ["readBdf: the Gmsh output of such a model leaves the element out",
     lambda do |m|
       db = unresolved(m)
       db.writeGmshMesh(m.path("x.msh"), 0, db.getGroupAllFEM, false)
       db.writeGmsh(m.path("x.pos"), 0, nil, [[db.getGroupAllFEM, "mesh"]], nil, false)
       File.read(m.path("x.msh"))[/\$Elements\n(\d+)\n/, 1]
     end, returns("0", prints: [%(   Some problems when writing "mesh"\n   Failed keys :\n) +
                               "      #{'10'.rjust(10)}#{'-999'.rjust(10)}#{'-999'.rjust(10)}#{'0'.rjust(10)}\n" \
                               "   Nothing could be drawn: the view is empty\n"])],
    ["readBdf: the directory of a symbol replaces SYMBOL: with no separator added",
     lambda do |m|
       main = including(m, "INC:part.bdf")
       NastranDb.new.readBdf(main, [], "", { "INC" => m.path("inc") })
     end, raises("incpart.bdf\"", "failed!")],
    ["readBdf: a directory that ends with / (the example)",
     lambda do |m|
       main = including(m, "INC:part.bdf")
       db = NastranDb.new
       db.readBdf(main, [], "bdf", { "INC" => "#{m.path("inc")}/" }, false)
       db.NbrNodes
     end, returns(2)],
    ["readBdf: a symbol elsewhere in the name raises",
     ->(m) { NastranDb.new.readBdf(including(m, "x/INC:part.bdf"), [], "", { "INC" => m.path("inc/") }) },
     raises("Symbol must be at the beginning of string")],
    ["readBdf: JidType is tried on a name without it; SearchDirs are searched",
     ->(m) { db = NastranDb.new; db.readBdf(including(m, "part"), [m.path("inc")], "bdf"); db.NbrNodes },
     returns(2)],
    ["readBdf: an included name is also tried with its file name in lower case",
     ->(m) { db = NastranDb.new; db.readBdf(including(m, "inc/Part.bdf")); db.NbrNodes }, returns(2)],
    ["readBdf: with JidType bdf, Part is tried as Part.bdf, part.bdf, Part, then part in each folder",
     lambda do |m|
       main = including(m, "Part")
       File.rename(m.path("inc/part.bdf"), m.path("inc/part"))
       db = NastranDb.new
       db.readBdf(main, [m.path("inc")], "bdf", {}, true)
       db.NbrNodes
     end,
     gives(prints: ["/inc/Part.bdf\"... Failure!\n   trying to open \"", "/inc/part.bdf\"... Failure!\n   " \
                    "trying to open \"", "/inc/Part\"... Failure!\n   trying to open \"", "/inc/part\"... Success!"]) { |n| n == 2 }],
    ["readBdf: an INCLUDE is read up to column 72: a closing quote past it leaves the quote open",
     lambda do |m|
       including(m, "inc/part.bdf")
       long = "INCLUDE '#{"x/../" * 13}inc/part.bdf'"
       NastranDb.new.readBdf(m.write("long.dat", "BEGIN BULK\n#{long}\nGRID    1\nENDDATA\n"))
     end,
     raises("Cannot parse include statements... ", "   LINE = 2",
            "   the quote that opens the file name is not closed: line 2 holds a quote in column 87, " \
            "past column 72, where INCLUDE lines end")],
    ["readBdf: the same INCLUDE over two lines is read",
     lambda do |m|
       including(m, "inc/part.bdf")
       db = NastranDb.new
       db.readBdf(m.write("two.dat", "BEGIN BULK\nINCLUDE '#{"x/../" * 12}\n   inc/part.bdf'\nGRID    1\nENDDATA\n"))
       db.NbrNodes
     end, returns(2)],
    ["readBdf: an INCLUDE that goes on after a comma up to the end of the file",
     ->(m) { NastranDb.new.readBdf(m.write("comma.dat", "BEGIN BULK\nINCLUDE 'a.bdf',\n")) },
     raises("   the statement goes on after a comma up to the end of the file")],
    ["readBdf: an INCLUDE with no name",
     ->(m) { NastranDb.new.readBdf(m.write("none.dat", "BEGIN BULK\nINCLUDE\nENDDATA\n")) },
     raises("   no file name after the INCLUDE keyword")],
    ["readBdf: of an element and a mass of one id the element stays, the mass named",
     lambda do |m|
       db = NastranDb.new
       db.readBdf(m.write("ids.bdf", "BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\n" \
                                     "CONM2,1,1,,2.\nCELAS2,1,1000.,1,1,2,1\nCROD,3,3,1,2\nCBAR,3,3,1,2,0.,0.,1.\n" \
                                     "MAT1,5,1.+7,,.3\nMAT4,5,200.\nENDDATA\n"))
       [db.getElementTypeName(1), db.getElementTypeName(3)]
     end,
     returns(%w[CELAS2 CBAR], prints: ["      Skipping CONM2 with ID = 1 (the CELAS2 of that ID is kept)",
                                       "      Skipping MAT4 with ID = 5 (the MAT1 of that ID is kept)"])],
    ["readBdf: a wrong argument", ->(_) { NastranDb.new.readBdf(12) },
     raises('"FileName" argument must be a String object.', "Problems detected in cNastranDb_readBdf")],
    ["writeBdfLines: another OpenMode, before the file is touched",
     ->(m) { keeping(m) { |path| m.nastran.writeBdfLines(path, "a", "", "", "All") } },
     raises('OpenMode must be "w" or "w+".')],
    ["writeBdfLines: an unknown group name, before the file is touched",
     ->(m) { keeping(m) { |path| m.nastran.writeBdfLines(path, "w", "", "", "All", "nogroup") } },
     raises('Group Name = "nogroup"', "Group not found in DB")],
    ["writeBdfLines: a format word outside the lists is reported and the default used",
     ->(m) { m.nastran.writeBdfLines(m.path("o.bdf"), "w", "center", "", "Nodes") },
     returns(nil, prints: 'Invalid first format argument "center".')],
    ["writeBdfLines: a file that cannot be opened", ->(m) { m.nastran.writeBdfLines(m.path("no/o.bdf"), "w", "", "", "All") },
     raises("cannot open file")],
    ["writeBdfLines: a short field keeps a sign column and 6 significant digits; wide keeps all the model holds",
     lambda do |m|
       db = NastranDb.new
       db.readBdf(m.write("r.bdf", "BEGIN BULK\nGRID,1,,22.49834,-22.49834,.0123457\n" \
                                   "GRID,2,,1234567.,0.00001234567,0.\nENDDATA\n"))
       back = %w[short wide].to_h do |format|
         db.writeBdfLines(m.path("#{format}.bdf"), "w", "", format, "Nodes")
         again = NastranDb.new
         again.readBdf(m.write("#{format}.dat", "BEGIN BULK\n#{File.read(m.path("#{format}.bdf"))}ENDDATA\n"))
         [format, [1, 2].map { |n| again.getNodeCoords(n) }]
       end
       short = File.readlines(m.path("short.bdf")).grep(/^GRID/).map { |l| l[24, 24] }
       [short, back["short"][0][0], back["wide"] == [1, 2].map { |n| db.getNodeCoords(n) }]
     end,
     gives do |short, x, wide_same|
       short == [" 22.4983-22.4983 .012346", " 1.235+6 1.235-5 0.     "] &&
         x == [22.4983].pack("f").unpack1("f") && wide_same
     end],
    ["writeBdfLines: a group writes only its systems, nodes, elements and rigid elements",
     lambda do |m|
       m.nastran.writeBdfLines(m.path("g.bdf"), "w", "", "", "All", m.group("Element 10 Node 1 MPC 20 CoordSys 5"))
       File.readlines(m.path("g.bdf")).map { |l| l[0, 8].strip }.reject(&:empty?)
     end, returns(%w[CORD2R GRID CQUAD4 RBE2])],
    ["writeBdfLines: a blank field written blank or as the solver takes it; a card not rebuilt is a comment",
     lambda do |m|
       db = NastranDb.new
       db.readBdf(m.write("p.bdf", "BEGIN BULK\nPTUBE,10,1,0.1\nPSHELL,4,1,.25,,1.\nPBEND,70,1\nMAT4,7,200.\nENDDATA\n"))
       db.writeBdfLines(m.path("p.out"), "w", "", "", "Properties Materials")
       File.readlines(m.path("p.out")).map(&:rstrip).reject(&:empty?)
     end,
     returns(["PSHELL   4       1       .25             1.              .833333 0.",
              "        -.125    .125",
              "PTUBE    10      1       .1      .05     0.      .1",
              "$ PBEND   70      -- not totally supported elemprop --",
              "MAT4     7       200.            1.                      1."])],
    ["writeBdfLines: a field given is written given, a corner thickness of 0. too",
     lambda do |m|
       db = NastranDb.new
       db.readBdf(m.write("t.bdf", "BEGIN BULK\nCQUAD4,1,1,1,2,3,4\n,,,0.\nCTRIA3,2,1,1,2,3\n,,,,,.1\nENDDATA\n"))
       db.writeBdfLines(m.path("t.out"), "w", "", "", "Elements")
       File.readlines(m.path("t.out")).map(&:rstrip).reject(&:empty?)
     end,
     returns(["CQUAD4   1       1       1       2       3       4       0.      0.",
              "                         0.",
              "CTRIA3   2       1       1       2       3       0.      0.",
              "                                         .1"])],
    ["NastranDb.enableBulkCards: a name that the reader does not know", ->(_) { NastranDb.enableBulkCards("FOO") },
     returns(nil, prints: 'warning: bulk card   "FOO" not enabled!')],
    ["NastranDb.disableBulkCards: as enableBulkCards", ->(_) { NastranDb.disableBulkCards(["FOO"]) },
     returns(nil, prints: 'warning: bulk card   "FOO" not disabled!')],
    ["NastranDb.enableBulkCards: neither a String nor an Array of Strings", ->(_) { NastranDb.enableBulkCards(:GRID) },
     raises("Invalid argument (expected String or Array of Strings)", message: "cNastranDb_enableBulkCards")],
    ["NastranDb.writeNastranCard: a field of another kind, before the file is opened",
     ->(m) { keeping(m) { |path| NastranDb.writeNastranCard(path, "w", "", "", "FORCE", [1, true]) } },
     raises("Invalid argument 1 in table.", message: "cNastranDb_writeNastranCard")],
    ["NastranDb.writeNastranCard: a field that holds a zero byte, before the file is opened",
     ->(m) { keeping(m) { |path| NastranDb.writeNastranCard(path, "w", "", "", "PARAM", ["POST\0", -1]) } },
     raises('"Values" argument holds a zero byte.', message: "cNastranDb_writeNastranCard")],
    ["NastranDb.writeNastranCards: a field of the Table that holds a zero byte",
     ->(m) { keeping(m) { |path| NastranDb.writeNastranCards(path, "w", "", "", "PARAM", [["POST", -1], ["A\0"]]) } },
     raises('"Table" argument holds a zero byte.', message: "cNastranDb_writeNastranCards")],
    ["NastranDb.writeNastranCard: a text field that holds a comma, the file as it was",
     ->(m) { keeping(m) { |path| NastranDb.writeNastranCard(path, "w+", "", "", "PARAM", ["A,B", -1]) } },
     raises('The text is "A,B".', "text holds a comma, a dollar sign, a tab or a line end.")],
    ["NastranDb.writeNastranCard: a card name the reader would not give back, before the file is opened",
     ->(m) { keeping(m) { |path| NastranDb.writeNastranCard(path, "w", "", "", "A B", [1]) } },
     raises('Invalid card name "A B": it holds a blank, a tab, a line end, a vertical tab, a form feed, ' \
            'a comma, a dollar sign or a "*".', message: "cNastranDb_writeNastranCard")],
    ["NastranDb.writeNastranCard: a name of 8 bytes is 7 too many in wide fields, whose * takes the 8th column",
     ->(m) { keeping(m) { |path| NastranDb.writeNastranCard(path, "w", "", "wide", "ABCDEFGH", [1]) } },
     raises('Invalid card name "ABCDEFGH": it holds more than 7 characters, the "*" of large fields taking ' \
            "the 8th column.", message: "cNastranDb_writeNastranCard")],
    ["NastranDb.writeNastranCards: a name that starts with + would continue the card before it",
     ->(m) { keeping(m) { |path| NastranDb.writeNastranCards(path, "w+", "", "", "+A", [[1]]) } },
     raises('Invalid card name "+A": it starts with "+", the mark of a continuation line, or "=", that of a ' \
            "replication.", message: "cNastranDb_writeNastranCards")],
    ["NastranDb.writeNastranCard: the reader's statements, in any case, are no card names; BEGIN BULK and " \
     "ENDDATA hold no field",
     lambda do |m|
       ["enddata", "Begin Bulk", "Begin", "INCLUDE2"].map do |name|
         keeping(m) { |path| NastranDb.writeNastranCard(path, "w+", "", "", name, [1]) }
       rescue Exception => e
         e.message
       end
     end, returns(["cNastranDb_writeNastranCard"] * 4,
                  prints: ['Invalid card name "enddata": it is a statement, whose line holds no field.',
                           'Invalid card name "Begin Bulk": it is a statement, whose line holds no field.',
                           'Invalid card name "Begin": it is BEGIN or a name that starts with INCLUDE, which the ' \
                           'reader takes for statements ("BEGIN BULK" and "ENDDATA" are written as their lines).'])],
    ["NastranDb.writeNastranCard: BEGIN BULK and ENDDATA without values write the statement lines, in upper case",
     lambda do |m|
       path = m.path("deck.bdf")
       NastranDb.writeNastranCard(path, "w", "right", "wide", "begin bulk", [])
       NastranDb.writeNastranCard(path, "w+", "left", "short", "GRID", [1, nil, 0.0, 0.0, 0.0])
       NastranDb.writeNastranCards(path, "w+", "left", "wide", "enddata", [[]])
       NastranDb.writeNastranCard(path, "w+", "left", "short", "GRID", [2, nil, 0.0, 0.0, 0.0])
       db = NastranDb.new
       db.readBdf(path)
       [File.readlines(path).values_at(0, 2), db.NbrNodes]
     end, returns([["BEGIN BULK\n", "ENDDATA\n"], 1])],
    ["NastranDb.writeNastranCard: the reader gives back a name of 8 bytes in upper case, after the card before it",
     lambda do |m|
       path = m.write("names.bdf", "BEGIN BULK\nGRID    1               0.      0.      0.\n")
       NastranDb.writeNastranCard(path, "w+", "", "", "xcard#1", [1])
       NastranDb.writeNastranCard(path, "w+", "", "wide", "ycard-2", [1])
       db = NastranDb.new
       db.readBdf(path)
       db.NbrNodes
     end, returns(1, prints: ["   XCARD#1 :  1", "   YCARD-2 :  1"])],
    ["NastranDb.writeNastranCard: a text with a blank between its characters, the file as it was",
     ->(m) { keeping(m) { |path| NastranDb.writeNastranCard(path, "w+", "", "", "PARAM", ["A B", -1]) } },
     raises('The text is "A B".', "text holds a blank, a vertical tab or a form feed between its characters.")],
    ["NastranDb.writeNastranCard: a replication mark, or number characters that hold no number",
     lambda do |m|
       ["*2", "=", "1.2.3", "2147483648", "1.+39"].map do |text|
         keeping(m) { |path| NastranDb.writeNastranCard(path, "w+", "", "wide", "PARAM", [text, -1]) }
       rescue Exception
         text
       end
     end, returns(["*2", "=", "1.2.3", "2147483648", "1.+39"],
                  prints: ["text is a replication mark or a number that cannot be read."])],
    ["NastranDb.writeNastranCard: a text of number characters is read back as its number",
     lambda do |m|
       path = m.write("number.bdf", "BEGIN BULK\n")
       NastranDb.writeNastranCard(path, "w+", "", "", "GRID", ["12", nil, 1.0, "-1.5", 0.0])
       db = NastranDb.new
       db.readBdf(path)
       db.getNodeCoords(12, 0)
     end, returns([1.0, -1.5, 0.0])],
    ["NastranDb.writeNastranCard: integers read back whole, reals whole from wide fields, to their columns from short ones",
     lambda do |m|
       %w[short wide].map do |width|
         path = m.write("#{width}.bdf", "BEGIN BULK\n")
         id = width == "wide" ? 2_147_483_647 : 99_999_999
         NastranDb.writeNastranCard(path, "w+", "", width, "GRID", [id, nil, 1.0 / 3, 123_456.7, 16_777_217.0])
         db = NastranDb.new
         db.readBdf(path)
         db.getNodeCoords(id, 0)
       end
     end, returns([[0.333333, 123_457.0, 16_780_000.0], [1.0 / 3, 123_456.7, 16_777_217.0]].map do |xyz|
       xyz.map { |x| [x].pack("f").unpack1("f") }
     end)],
    ["NastranDb.writeNastranCard: a Values that is no Array",
     ->(m) { keeping(m) { |path| NastranDb.writeNastranCard(path, "w", "", "", "FORCE", 5) } },
     raises("Last Argument must be an Array object.", message: "cNastranDb_writeNastranCard")],
    ["NastranDb.writeNastranCard: a format word outside the lists is refused here",
     ->(m) { keeping(m) { |path| NastranDb.writeNastranCard(path, "w", "center", "", "FORCE", [1]) } },
     raises('Invalid first format argument "center".', message: "cNastranDb_writeNastranCard")],
    ["NastranDb.writeNastranCard: a wrong mode", ->(m) { keeping(m) { |path| NastranDb.writeNastranCard(path, "a", "", "", "F", [1]) } },
     raises('OpenMode must be "w" or "w+".', message: "cNastranDb_writeNastranCard")],
    ["NastranDb.writeNastranCard: a file that cannot be opened is named with the cause",
     ->(_) { NastranDb.writeNastranCard("/nonexistent/dir/f.bdf", "w", "", "", "FORCE", [1]) },
     raises('Failed to open "/nonexistent/dir/f.bdf" (No such file or directory)')],
    ["NastranDb.writeNastranCards: a row that is no Array",
     ->(m) { keeping(m) { |path| NastranDb.writeNastranCards(path, "w", "", "", "FORCE", [[1, 2], 3]) } },
     raises("Last Argument must be an Array object.", message: "cNastranDb_writeNastranCards")],
    ["getCoordSysCopy: the basic system 0 is not a system of the model", ->(m) { m.nastran.getCoordSysCopy(0) },
     raises("coordSys not found !")],
    ["addCoordSys: an id of 0 or less", ->(m) { m.nastran.addCoordSys(Pelomarix::CoordSys.new) },
     raises("coordSys ID must be > 0.")],
    ["addCoordSys: a system given in a replaced one keeps its resolution until makeAllCoordSysWrt0",
     lambda do |m|
       db = NastranDb.new
       db.readBdf(m.write("cords.bdf", "BEGIN BULK\n" + ModelFixtures::SMALL_DECK.lines[1, 2].join +
                                       "CORD2R  6       5       0.0     0.0     0.0     0.0     0.0     1.0\n" \
                                       "        1.0     0.0     0.0\nENDDATA\n"))
       moved = Pelomarix::CoordSys.new
       moved.Id = 5
       moved.initWith3Points("CORDR", db, 0, [20.0, 0.0, 0.0], [20.0, 0.0, 1.0], [21.0, 0.0, 0.0])
       db.addCoordSys(moved)
       before = db.getCoordSysCopy(6).changeCoordsA20([0.0, 0.0, 0.0])
       db.makeAllCoordSysWrt0
       [before, db.getCoordSysCopy(6).changeCoordsA20([0.0, 0.0, 0.0])]
     end, returns([[10.0, 0.0, 0.0], [20.0, 0.0, 0.0]])],
    ["makeAllCoordSysWrt0: each system once, however long the chain of systems given in one another",
     lambda do |m|
       deck = "BEGIN BULK\n" + (1..4000).map do |id|
         format("CORD2R  %-8d%-8d1.0     0.0     0.0     1.0     0.0     1.0\n        2.0     0.0     0.0\n", id, id - 1)
       end.join + "ENDDATA\n"
       db = NastranDb.new
       db.readBdf(m.write("chain.bdf", deck))
       t0 = Process.clock_gettime(Process::CLOCK_MONOTONIC)
       db.makeAllCoordSysWrt0
       [db.getCoordSysCopy(4000).changeCoordsA20([0.0, 0.0, 0.0]), Process.clock_gettime(Process::CLOCK_MONOTONIC) - t0 < 10]
     end, returns([[4000.0, 0.0, 0.0], true])],
    ["getElementPropertyId: -1 for an unknown element", ->(m) { m.nastran.getElementPropertyId(99) }, returns(-1)],
    ["getNodeRcId: -9999 for an unknown node", ->(m) { m.nastran.getNodeRcId(99) }, returns(-9999)],
    ["getNodeAcId: -9999 for an unknown node", ->(m) { m.nastran.getNodeAcId(99) }, returns(-9999)],
    ["getNodeCoords: an unknown node gives -1.0e20 three times",
     ->(m) { m.nastran.getNodeCoords(99) }, gives { |v| v.size == 3 && v.all? { |x| (x + 1.0e20).abs < 1.0e13 } }],
    ['getNodeCoords: "AsIs", the default: as defined, in the reference system',
     ->(m) { [m.nastran.getNodeCoords(7), m.nastran.getNodeCoords(7, "AsIs"), m.nastran.getNodeCoords(7, 0)] },
     returns([[1.0, 2.0, 0.0], [1.0, 2.0, 0.0], [11.0, 2.0, 0.0]])],
    ["getNodeCoords: the coordinates are held in single precision",
     lambda do |m|
       db = NastranDb.new
       db.readBdf(m.write("grid.bdf", "BEGIN BULK\nGRID,9,,0.1,16777217.,3.\nENDDATA\n"))
       [db.getNodeCoords(9), db.getNodeCoords(9, 0)]
     end, returns([[0.10000000149011612, 16777216.0, 3.0]] * 2)],
    ['getNodeCoords: a CsId that is neither an Integer nor "AsIs"', ->(m) { m.nastran.getNodeCoords(7, "asis") },
     raises('second argument must be integer or "AsIs"')],
    ["getNodeCoords: another count of arguments", ->(m) { m.nastran.getNodeCoords },
     raises("expected between 1 and 2 arguments.")],
    ["each_nodeId: nil for no bound", ->(m) { ids = []; m.nastran.each_nodeId(nil, 3) { |i| ids << i }; ids },
     returns([1, 2, 3])],
    ["each_nodeOfElement: a blank mid-side node is yielded as 0",
     lambda do |m|
       db = NastranDb.new
       db.readBdf(m.write("quad8.bdf", QUAD8))
       ids = []
       db.each_nodeOfElement(10) { |n| ids << n }
       ids
     end, returns([1, 2, 3, 4, 5, 0, 7, 0])],
    ["each_nodeOfElement, each_cornerNodeOfElement: an element of scalar points yields them, a grounded end as 0",
     lambda do |m|
       db = NastranDb.new
       db.readBdf(m.write("scalar.bdf", <<~BDF))
         BEGIN BULK
         SPOINT,101,THRU,103
         CELAS3,21,1,101,102
         CELAS4,22,5.,102
         CDAMP3,23,2,102,103
         CDAMP4,24,3.,,103
         CMASS3,25,4,101,103
         CMASS4,26,2.,103,101
         PELAS,1,1.
         PDAMP,2,1.
         PMASS,4,1.
         ENDDATA
       BDF
       [21, 22, 23, 24, 25, 26, 101].map do |e|
         [:each_nodeOfElement, :each_cornerNodeOfElement].map { |it| ids = []; db.send(it, e) { |n| ids << n }; ids }
       end
     end, returns([[[101, 102]] * 2, [[102, 0]] * 2, [[102, 103]] * 2, [[0, 103]] * 2, [[101, 103]] * 2,
                   [[103, 101]] * 2, [[101]] * 2])],
    ["getNodesAssociatedToElements: a blank mid-side node, and the grounded end of a spring, give the node 0",
     lambda do |m|
       db = NastranDb.new
       db.readBdf(m.write("quad8.bdf", QUAD8.sub("ENDDATA", "CELAS1  20      2       3       1\nPELAS   2       1.0\nENDDATA")))
       %w[10 20].map { |e| db.getNodesAssociatedToElements(m.group("Element #{e}")).getEntitiesByType("Node") }
     end, returns([[0, 1, 2, 3, 4, 5, 7], [0, 3]])],
    ["each_nodeOfElement: an unknown element", ->(m) { m.nastran.each_nodeOfElement(99) { |_| nil } },
     raises("element not found: 99")],
    ["each_cornerNodeOfElement: an unknown element", ->(m) { m.nastran.each_cornerNodeOfElement(99) { |_| nil } },
     raises("element not found: 99")],
    ["readOp2: any other What", ->(m) { m.nastran.readOp2(m.small_deck, "Bogus") }, raises('invalid "what" argument')],
    ["readOp2: a failing reading leaves the model and the stored results as they were",
     lambda do |m|
       db = m.nastran
       db.addResult("A", "B", "C", m.scalar(10 => 1.0))
       db.readOp2(m.small_deck, "Model/Results")
     ensure
       raise "the database changed" unless [db.NbrNodes, db.getResultLoadCaseNames] == [7, ["A"]]
     end, raises("FORTRAN record length first mismatch!")],
    ["readOp2: a file of 64-bit words is refused",
     lambda do |m|
       path = m.path("w64.op2")
       File.binwrite(path, [8].pack("l<") + [3].pack("q<") + [8, 24].pack("l<*") + [12, 29, 26].pack("q<*"))
       NastranDb.new.readOp2(path, "Model")
     end, raises("w64.op2\" holds 8-byte words: 64-bit OP2 files are not read")],
    ["readOp2: the model blocks of another superelement are passed over with their line",
     lambda do |m|
       db = NastranDb.new
       db.readOp2(superelements(m, [0, 2]), "Model")
       [db.NbrNodes, db.getNodeCoords(1)]
     end, returns([1, [1.0, 0.0, 0.0]], prints: ['   Skipping IFP Block "GEOM1S" of superelement 2'])],
    ["readOp2: of two layouts that a record's length allows, one under which the entries' ids would be 0 is out",
     lambda do |m|
       db = NastranDb.new
       db.readOp2(versioned(m, "NX2022.1", "EPTS", PBUSHES), "Model")
       yielded(db, :each_propertyId)
     end, returns((1..18).to_a)],
    ["readOp2: a record that two layouts fit is read as the files show the version writing it, with its line",
     lambda do |m|
       db = NastranDb.new
       db.readOp2(versioned(m, "NX2212.1", "MPTS", MAT10_ALPHA), "Model")
       yielded(db, :each_materialId)
     end, returns([1], prints: ["      MAT10 record(2801,28,365) of length 13: entries of 5 or of 10 words fit; " \
                                "read as entries of 10 words, the form that NX2212.1 writes"])],
    ["readOp2: a record that two layouts fit is passed over where the files do not tell, with its line",
     lambda do |m|
       db = NastranDb.new
       db.readOp2(versioned(m, "NX2206", "MPTS", MAT10_ALPHA), "Model")
       yielded(db, :each_materialId)
     end, returns([], prints: ["      Skipping MAT10 record(2801,28,365) of length 13: entries of 5 or of 10 words " \
                               "fit, and the form that NX2206 writes is not known"])],
    ["readOp2: a file that does not say which superelement is read whole, with its line",
     lambda do |m|
       db = NastranDb.new
       db.readOp2(superelements(m, [nil, nil]), "Model")
       [db.NbrNodes, db.getNodeCoords(1)]
     end, returns([2, [5.0, 0.0, 0.0]],
                  prints: ['      Block "GEOM1S" read again: the file does not say which superelement it belongs ' \
                           "to, and its entities replace those read before under the same ids"])],
    ["readOp2: the shell strains of a strain block under the stress code of stresses are passed over with a line",
     lambda do |m|
       db = NastranDb.new
       db.readOp2(shell_table(m, "OSTR1X", 0), "Results")
       db.getResultTypeNames
     end, returns([], prints: ['      Skipping shell strains of block "OSTR1X" (stress code 0): the header does ' \
                               "not tell fibre strains from curvatures"])],
    ["NastranDb.enableNastResElems: an unknown name raises", ->(_) { NastranDb.enableNastResElems(["QUAD4", "BOGUS"]) },
     raises('unknown element type "BOGUS"')],
    ["XDB result files: a file that cannot be opened", ->(m) { m.nastran.getXdbLcNames(m.path("none.xdb")) },
     raises("impossible to open file")],
    ["XDB attachments: a query of a name not attached", ->(m) { m.nastran.getAttachmentLcNames("nofile") },
     raises('Attachment name is "nofile"', "attachment not found")],
    ["attachXdb: a file that cannot be opened raises; its name stays attached",
     lambda do |m|
       db = m.nastran
       db.attachXdb(m.path("none.xdb"))
     ensure
       raise "no attachment left" unless db.getAttachmentNames == [m.path("none.xdb")] &&
                                         db.getAttachmentNbrLoadCases(m.path("none.xdb")).zero?
     end, raises("impossible to open file")],
    ["detachXdb: an unknown name only prints", ->(m) { m.nastran.detachXdb("nofile") },
     returns(nil, prints: 'Attachement not found: "nofile"')],
    ["getAttachmentNbrSubCases: a wrong count prints the two usage lines",
     ->(m) { m.nastran.getAttachmentNbrSubCases("a", "b", "c") },
     raises("Usage :", "   OR db.getAttachmentNbrSubCases(XdbName,LcName)")],
    ["getAttachmentResults: a name not attached", ->(m) { m.nastran.getAttachmentResults("nofile", "LC", "SC", "R") },
     raises('XDB file name = "nofile"', "no such attachement in dataBase.")],
    ["getAttachmentResults: a wrong argument prints the four usage lines",
     ->(m) { m.nastran.getAttachmentResults("a", "b", "c") },
     raises("Usage :", "   OR db.getAttachmentResults(XdbName,LcName,ScNames,ResNames[,Layers[,SubLayers]])")],
    ["getAttachmentResultsCombili: an Integer factor is refused",
     ->(m) { m.nastran.getAttachmentResultsCombili("ULT", [[1, "x.xdb", "LC"]], "SC", "R") },
     raises('"Factor" argument must be a Real object.')],
    ["getAttachmentResultsCombili: a term whose attachment is not attached",
     ->(m) { m.nastran.getAttachmentResultsCombili("ULT", [[1.0, "x.xdb", "LC"]], "SC", "R") },
     raises("Attachment not found.")],
    ["XDB result files: a file without a block size word is too short, named",
     ->(m) { m.nastran.getXdbLcNames(m.write("x.xdb", "abc")) },
     raises('x.xdb" is too short for an XDB file: 3 bytes')],
    ["XDB result files: a file whose first word is no block size (an OP2 file) is no XDB file",
     ->(m) { m.nastran.getXdbLcNames(m.write("x.xdb", [4, 3, 4, 28].pack("l<4"))) },
     raises('x.xdb" is not an XDB file: its first word (4) is no block size')],
    ["XDB result files: a file that cannot hold its first block (text) is no XDB file, or cut short",
     ->(m) { m.nastran.getXdbLcNames(m.write("x.xdb", "text\n")) },
     raises('x.xdb" is not an XDB file, or is cut short: its first block would take 7816189392 bytes, ' \
            "the file holds 5")],
    ["XDB result files: a chain of blocks that comes back to a block already read",
     ->(_) { Pelomarix::NastranDb.new.getXdbLcNames(EMPTY_BLOCK_CHAIN_XDB) }, raises("block chain loop")],
    ["attachXdb: a file that is no XDB file is named; its name stays attached",
     lambda do |m|
       db = m.nastran
       db.attachXdb(m.write("x.xdb", ""))
     ensure
       raise "no attachment left" unless db.getAttachmentNames == [m.path("x.xdb")] &&
                                         db.getAttachmentNbrLoadCases(m.path("x.xdb")).zero?
     end, raises('x.xdb"...Error in function xdb::open', 'x.xdb" is too short for an XDB file: 0 bytes')]
  ].freeze

  # The same on the real three-bar frame and plate files, and on a file of
  # the design cycles of an optimization.
  REAL_ROWS = [
    ["readOp2: a table read again under its load case and sub-case replaces its entries, with its line",
     lambda do |_|
       db = Pelomarix::NastranDb.new
       db.readOp2(ModelFixtures.fixture(CYCLES_OP2), "Results")
       db.getResultLoadCaseNames
     end, returns([" FREQUENCY RESPONSE"],
                  prints: ['      Table "OUGV1" of load case " FREQUENCY RESPONSE" and sub-case "Statics" read ' \
                           "again: its entries replace those read before under the same keys"])],
    ["readOp2: two blocks writing the same table fill the same results, the later one's entries last, with a line",
     lambda do |_|
       db = Pelomarix::NastranDb.new
       db.readOp2(ModelFixtures.fixture(TWO_ENERGY_BLOCKS_OP2), "Model/Results")
       energy = db.getResultCopy("DEFAULT", "Mode 2 (f = 0.0000)", "Element Strain Energy")
       energy.getData.select { |d| [13, 14].include?(d[0]) }.map { |d| [d[0], d[5]] }
     end, gives(prints: ['      Tables "ONRGY1" and "ONRGY2" of load case "DEFAULT" and sub-case ' \
                         '"Mode 2 (f = 0.0000)" give the same results: the entries of "ONRGY2" ' \
                         'replace those of "ONRGY1" under the same keys']) { |v|
       v.map(&:first) == [13, 14] && (v[0][1] - 5.475831e-20).abs < 1e-26 && (v[1][1] - 1.9446121e-03).abs < 1e-9
     }],
    ["readOp2: a strain block holds strains whatever the stress code of its headers says",
     lambda do |_|
       db = Pelomarix::NastranDb.new
       db.readOp2(ModelFixtures.fixture(STRAINS_AS_STRESSES_OP2), "Model/Results")
       ["Stress Tensor", "Strain Tensor"].map { |name| db.getResultCopy("Load Case 1", "Statics", name).getData[0] }
     end, gives { |v|
       v.map { |d| d[0, 5] } == [[1, "NONE", 1, "Mid", "plyCS"]] * 2 &&
         (v[0][5] + 4656.3975).abs < 1e-3 && (v[1][5] + 3.205243e-4).abs < 1e-10
     }],
    ["readOp2: SORT2 tables are passed over with their line; of a heat transfer run the temperatures, gradients " \
     "and fluxes are read, its heat loads (OPG1) and constraint forces (OQG1) give no result",
     lambda do |_|
       [HEAT_OP2, HEAT_SORT2_OP2].map do |f|
         db = Pelomarix::NastranDb.new
         db.readOp2(ModelFixtures.fixture(f), "Model/Results")
         db.getResultTypeNames
       end
     end, returns([["Conductive Heat Flux", "Temperature", "Temperature Gradient"],
                   ["Temperature", "Temperature Variation Rate"]],
                  prints: ["      Skipping SORT2 results!"])],
    ["readOp2: the load case is the subtitle as the solver wrote it, in capitals: SUBTITLE=Default gives DEFAULT",
     lambda do |_|
       db = Pelomarix::NastranDb.new
       db.readOp2(ModelFixtures.fixture(PLATE_OP2), "Results")
       [db.getResultLoadCaseNames, db.getResultSubCaseNames, db.getResultCopy("Default", "Statics", "Stress Tensor")]
     end, returns([["DEFAULT"], ["Statics"], nil])],
    ["readOp2: Beam Forces and Beam Moments of bars, beams and rods, in elemCS, the moments of plane 2 of the " \
     "opposite sign of the listing's",
     ->(_) { beam_forces_against_listing }, returns([])],
    ["readOp2: the CBAR 13 of static_solid_shell_bar holds at its grid 19 XY 64.92776 and ZX 1.18136",
     lambda do |_|
       m = ModelFixtures.shell_model.getResultCopy("DEFAULT", "Statics", "Beam Moments")
       m.getData.find { |d| d[0, 2] == [13, 19] }.values_at(8, 10).map { |x| x.round(5) }
     end, returns([64.92776, 1.18136])],
    ["readOp2: Beam Forces turned to basic are turned as tensors: the bar 3 of frame_three_bars holds XX, XY, " \
     "ZX 0, YY -1490.72, ZZ -5962.71, YZ -2981.40, and T'·x is its force in basic",
     lambda do |m|
       m.bar1.readXdb(m.bar1_xdb)
       forces = m.bar1.getResultCopy(BAR1_LC, "Statics", "Beam Forces").modifyRefCoordSys(m.bar1, 0)
       xx, yy, zz, xy, yz, zx = forces.getData.find { |d| d[0] == 3 }[5..]
       x = [0.0, 1 / Math.sqrt(5), 2 / Math.sqrt(5)]
       tx = [xx * x[0] + xy * x[1] + zx * x[2], xy * x[0] + yy * x[1] + yz * x[2], zx * x[0] + yz * x[1] + zz * x[2]]
       [[xx, xy, zx, yy, zz, yz].map { |c| c.round(2) }, tx.map { |c| c.round(2) }]
     end, returns([[0.0, 0.0, 0.0, -1490.72, -5962.71, -2981.4], [0.0, -3333.31, -6666.53]])],
    ["readOp2: Z1 is the first fibre of the solver's listing, Z2 the second, and Z2 comes first",
     ->(_) { centre_stresses_of_quad6.getData.map { |d| [d[2], d[5].round(4)] } },
     returns([["Z2", 496.2401], ["Z1", 615.2159]])],
    ["readXdb: the load case is the subtitle as the file holds it, leading blanks kept",
     ->(m) { m.bar1.readXdb(m.bar1_xdb); m.bar1.getResultLoadCaseNames }, returns([BAR1_LC])],
    ["readXdb: a load case the file lacks, among others, raises before any is read, the results as they were",
     lambda do |m|
       db = m.bar1
       db.addResult("A", "B", "C", m.scalar(10 => 1.0))
       db.readXdb(m.bar1_xdb, ["NOT IN THIS FILE", BAR1_LC])
     ensure
       raise "the database changed: #{db.getResultLoadCaseNames}" unless db.getResultLoadCaseNames == ["A"]
     end, raises("lcName = NOT IN THIS FILE", "invalid combination of load case and subCases selection")],
    ["readXdb: its attaching and reading lines, then the tables it did not read",
     ->(m) { m.bar1.readXdb(m.bar1_xdb) },
     returns(nil, prints: ["Attaching \"#{ModelFixtures.fixture(BAR1_XDB)}\"... finished.\n",
                           "Reading results from XDB \"#{ModelFixtures.fixture(BAR1_XDB)}\"...finished!\n" \
                           "The following tables have been skipped:\n"])],
    ["XDB result files: with SwapEndianness given, not an XDB file in the byte order asked for",
     ->(m) { m.nastran.getXdbLcNames(m.bar1_xdb, true) },
     raises("bar1.xdb\" is not an XDB file in the byte order asked for, or is cut short: its first block " \
            "would take 1048576 bytes, the file holds 327680")],
    ["attachXdb: its line; attached again, the file read before closes silently",
     lambda do |m|
       db = Pelomarix::NastranDb.new
       db.attachXdb(m.bar1_xdb)
       db.attachXdb(m.bar1_xdb)
     end, returns(nil, prints: "Attaching \"#{ModelFixtures.fixture(BAR1_XDB)}\"... finished.\n" * 2)],
    ["detachXdb: the line of the removal, the file closing silently",
     ->(m) { m.bar1.detachXdb(m.bar1_xdb) },
     returns(nil, prints: "Delete Attachment \"#{ModelFixtures.fixture(BAR1_XDB)}\"... finished.\n")],
    ["removeAllAttachments: each with the line of detachXdb",
     ->(m) { m.bar1.removeAllAttachments },
     returns(nil, prints: "Delete Attachment \"#{ModelFixtures.fixture(BAR1_XDB)}\"... finished.\n")],
    ["getXdbLcInfos: the value the page shows", ->(m) { Pelomarix::NastranDb.new.getXdbLcInfos(m.bar1_xdb) },
     returns([[BAR1_LC, "Statics", "", 1, 1, -1.0, -1.0]])],
    ["getXdbLcNames: SwapEndianness true reads every word reversed", ->(m) { m.nastran.getXdbLcNames(m.bar1_xdb, true) },
     raises],
    ["readOp2: its lists become the result filters of the later readings",
     lambda do |m|
       plate = Pelomarix::NastranDb.new
       plate.readOp2(ModelFixtures.fixture(PLATE_OP2), "Results", "NOPE")
       m.bar1.readXdb(m.bar1_xdb)
       m.bar1.getResultTypeNames
     ensure
       plate.readOp2(ModelFixtures.fixture(PLATE_OP2), "Results")
     end, returns([])],
    ["XDB attachments: an unknown load case: 0 and [] for the sub-cases",
     ->(m) { [m.bar1.getAttachmentNbrSubCases(m.bar1_xdb, "none"), m.bar1.getAttachmentScNames(m.bar1_xdb, "none")] },
     returns([0, []])],
    ["XDB attachments: an unknown load case: the result queries raise",
     ->(m) { m.bar1.getAttachmentResIds(m.bar1_xdb, "none") }, raises("Load Case Name = none", "load case not found")],
    ["getAttachmentResults: ResNames that name no result type of the file give nil",
     ->(m) { m.bar1.getAttachmentResults(m.bar1_xdb, BAR1_LC, "Statics", []) }, returns(nil)],
    ["getAttachmentResults: no ScNames of the load case",
     ->(m) { m.bar1.getAttachmentResults(m.bar1_xdb, BAR1_LC, [], "Beam Forces") },
     raises("lcName = ", "invalid combination of load case and subCases selection")],
    ["getAttachmentResults: a Hash of [LcName, ScName, ResName] => Result",
     ->(m) { m.bar1.getAttachmentResults(m.bar1_xdb, BAR1_LC, "Statics", "Beam Forces").keys },
     returns([[BAR1_LC, "Statics", "Beam Forces"]])],
    ["getAttachmentResultsCombili: a term that gives no result",
     ->(m) { m.bar1.getAttachmentResultsCombili("ULT", [[1.5, m.bar1_xdb, BAR1_LC]], "Statics", "Nothing") },
     raises("No Result found.")],
    ["getAttachmentResultsCombili: the results stored under the load case LcName",
     ->(m) { m.bar1.getAttachmentResultsCombili("ULT", [[1.5, m.bar1_xdb, BAR1_LC]], "Statics", "Beam Forces").keys },
     returns([["ULT", "Statics", "Beam Forces"]])],
    ["getAttachmentResultsCombili: terms of one file and load case add their factors: 1.0 and 2.0 give three " \
     "times the load case, 1.5 and -1.5 zero",
     lambda do |m|
       x = m.bar1_xdb
       values = ->(h) { h.values.first.getData.map { |d| d[5..] } }
       single = values.call(m.bar1.getAttachmentResults(x, BAR1_LC, "Statics", "Beam Forces"))
       three = values.call(m.bar1.getAttachmentResultsCombili("C", [[1.0, x, BAR1_LC], [2.0, x, BAR1_LC]],
                                                              "Statics", "Beam Forces"))
       zero = values.call(m.bar1.getAttachmentResultsCombili("C", [[1.5, x, BAR1_LC], [-1.5, x, BAR1_LC]],
                                                             "Statics", "Beam Forces"))
       [three.flatten.zip(single.flatten).all? { |c, v| (c - 3.0 * v).abs <= 1e-6 * [v.abs, 1.0].max },
        zero.flatten.all?(&:zero?), single.flatten.any? { |v| v.abs > 1.0 }]
     end, returns([true, true, true])],
    ["getAttachmentResults: a layer list restricts every entry: \"Point C\" keeps no Beam Moments (no layer) and " \
     "the bending stresses at C, \"NONE\" the moments, \"All Layers\" everything",
     lambda do |m|
       names = ["Beam Moments", "Beam Axial Stress for Bending Loads"]
       [["Point C"], ["NONE", "Point C"], ["All Layers"], []].map do |layers|
         h = m.bar1.getAttachmentResults(m.bar1_xdb, BAR1_LC, "Statics", names, layers)
         names.map { |n| h[[BAR1_LC, "Statics", n]].Size }
       end
     end, returns([[0, 6], [6, 6], [6, 24], [6, 24]])],
    ["getAttachmentResults: a sub-layer list keeps the entries of the sub-layers listed, \"NONE\" those without",
     lambda do |m|
       [["NONE"], ["Mid"], ["All Sub-Layers"]].map do |subs|
         m.bar1.getAttachmentResults(m.bar1_xdb, BAR1_LC, "Statics", "Beam Moments", [], subs).values.first.Size
       end
     end, returns([6, 0, 0])],
    ["XDB attachments: from verbosity 1 the opening line and a debugging message come inside the attaching line",
     lambda do |m|
       db = Pelomarix::NastranDb.new
       Pelomarix::Ulmek.setVerbosityLevel(1)
       db.attachXdb(m.bar1_xdb)
     ensure
       Pelomarix::Ulmek.setVerbosityLevel(0)
     end, returns(nil, prints: ["Attaching \"#{ModelFixtures.fixture(BAR1_XDB)}\"...Opening unformatted file " \
                                "\"#{ModelFixtures.fixture(BAR1_XDB)}\" for reading.\n",
                                "   Function is \"xdb::attachToDbAndOpen\" and message is " \
                                "\"After reding load case information\"\n finished.\n"])],
    ["XDB attachments: from verbosity 1 the reading line holds the debugging messages of the extraction",
     lambda do |m|
       Pelomarix::Ulmek.setVerbosityLevel(1)
       m.bar1.readXdb(m.bar1_xdb)
     ensure
       Pelomarix::Ulmek.setVerbosityLevel(0)
     end, returns(nil, prints: "Reading results from XDB \"#{ModelFixtures.fixture(BAR1_XDB)}\"...Debugging message in ")]
  ].freeze

  # The composite results of the first load case of an OP2 file, read with
  # its model: name => [ply, sub-layer] of the entries of its first element.
  def self.ply_results(path)
    db = Pelomarix::NastranDb.new
    db.readOp2(path, "Model/Results")
    lc = db.getResultLoadCaseNames.min
    names = []
    db.each_resultKey { |l, _, name| names << name if l == lc && name.start_with?("Composite") }
    names.sort.to_h do |name|
      data = db.getResultCopy(lc, "Statics", name).getData
      [name, data.select { |d| d[0] == data[0][0] }.map { |d| [d[2], d[3]] }]
    end
  end

  PLY_ROWS = [
    ["readOp2: ply failure indices at Mid by theory; the bonding index under the plies 1 to n-1 at Bottom",
     ->(_) { [ply_results(ModelFixtures.fixture(HILL_OP2)), ply_results(ModelFixtures.fixture(STRAIN_OP2))] },
     returns([{ "Composite Failure Index, Interlaminar Shear Stress" => [[1, "Bottom"], [2, "Bottom"]],
                "Composite Failure Index, Tsai-Hill" => [[1, "Mid"], [2, "Mid"], [3, "Mid"]] },
              { "Composite Failure Index, Interlaminar Shear Stress" => [[1, "Bottom"]],
                "Composite Failure Index, Maximum Strain, CompMax" => [[1, "Mid"], [2, "Mid"]] }])],
    # The file of the Tsai-Hill indices with the plies' theory named
    # otherwise, and with its OEFIT block named OESRT: the solver writes the
    # strength ratios in such a block, in the layout of the failure indices.
    ["readOp2: the other theories; strength ratios under the names of the failure indices, Composite Strength Ratio in front",
     lambda do |m|
       [%w[HILL TSAI-WU], %w[HILL HOFFMAN], %w[OEFIT OESRT]].map do |from, to|
         path = m.path("#{to}.op2")
         File.binwrite(path, File.binread(ModelFixtures.fixture(HILL_OP2)).gsub(from.ljust(8), to.ljust(8)))
         ply_results(path).keys
       end
     end, returns([["Composite Failure Index, Interlaminar Shear Stress", "Composite Failure Index, Tsai-Wu"],
                   ["Composite Failure Index, Hoffman", "Composite Failure Index, Interlaminar Shear Stress"],
                   ["Composite Strength Ratio, Interlaminar Shear Stress", "Composite Strength Ratio, Tsai-Hill"]])]
  ].freeze

  def test_claims_on_small_models
    assert_claims(ROWS)
  end

  def test_claims_on_real_files
    need_fixture(BAR1_XDB, BAR1_DAT, PLATE_OP2, SHELLS_BDF, SHELLS_OP2, SHELLS_F06, CYCLES_OP2, TWO_ENERGY_BLOCKS_OP2,
                 HEAT_OP2, HEAT_SORT2_OP2, STRAINS_AS_STRESSES_OP2)
    assert_claims(REAL_ROWS)
  end

  def test_claims_on_the_plies_of_real_files
    need_fixture(HILL_OP2, STRAIN_OP2)
    assert_claims(PLY_ROWS)
  end
end

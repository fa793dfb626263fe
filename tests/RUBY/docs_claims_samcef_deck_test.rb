require "docs_claims"

# docs/samcef_deck.md: the lines, commands and instruction forms that the
# Samcef deck reader takes, each on a small deck of its own.
class DocsClaimsSamcefDeckTest < Minitest::Test
  include DocsClaims

  # The model of the deck text, written as main.dat in the row's folder.
  def self.model(m, text)
    db = SamcefDb.new
    db.readSamcefDat(m.write("main.dat", text))
    db
  end

  def self.coords(db, *ids)
    ids.map { |id| db.getNodeCoords(id) }
  end

  def self.elements(group)
    group.getEntitiesByType("Element")
  end

  NODES = ".NOE\n I 1 X 0. 0. 0.\n I 2 X 1. 0. 0.\n I 3 X 1. 1. 0.\n I 4 X 0. 1. 0.\n I 5 X 2. 0. 0.\n".freeze
  # The four nodes above NODES' first four, at z = 1.
  UPPER = ".NOE\n I 6 X 0. 0. 1.\n I 7 X 1. 0. 1.\n I 8 X 1. 1. 1.\n I 9 X 0. 1. 1.\n".freeze
  ELEMENTS = ".MAI\n I 101 N 1 2 3 4\n I 102 N 2 5 3\n".freeze
  MATERIALS = ".MAT\n I 1 NOM 'Alu' YT 70000. NT 0.3\n I 2 NOM 'Steel' YT 210000. NT 0.3\n".freeze

  ROWS = [
    # Lines, words and instructions
    ["before the first command only lines beginning with a point are read; ; parts instructions; $ goes on; ! and & comment",
     lambda do |m|
       db = model(m, "I 9 X 5. 5. 5.\n.NOE\n I 1 X 0. 0. 0. ; I 2 X 1 0 0\n I 3 X 1. $\n   2. 3.\n" \
                     "! I 4 X 9. 9. 9.\n I 5 X 4. 0. 0. ! I 6 X 9. 9. 9.\n I 7 X 8. 0. 0. &\n I 8 X 0. Y 2. Z 1.\n")
       [db.NbrNodes, coords(db, 2, 3, 5, 8)]
     end, returns([5, [[1.0, 0.0, 0.0], [1.0, 2.0, 3.0], [4.0, 0.0, 0.0], [0.0, 2.0, 1.0]]])],
    ["keywords and command words are exact: .noe and x are not .NOE and X",
     ->(m) { model(m, ".noe\n I 1 X 0. 0. 0.\n.NOE\n I 2 X 0. 0. 0.\n").NbrNodes }, returns(1)],
    ["another keyword in .NOE fails", ->(m) { model(m, ".NOE\n I 1 x 0. 0. 0.\n") }, raises("unexpected parameter")],
    ["coordinates in .NOE follow X, Y or Z", ->(m) { model(m, ".NOE\n I 1 1. 2. 3.\n") },
     raises("coordinates must follow the X, Y or Z parameter")],
    ["INPUT reads a file from the folder of the deck; RETURN ends the file it stands in",
     lambda do |m|
       Dir.mkdir(m.path("inc"))
       m.write("inc/part.dat", ".NOE\n I 6 X 3. 0. 0.\nRETURN\n I 7 X 9. 9. 9.\n")
       db = model(m, ".NOE\n I 1 X 0. 0. 0.\nINPUT \"inc/part.dat\"\n I 2 X 1. 0. 0.\nRETURN\n I 3 X 9. 9. 9.\n")
       db.getNodeCoords(6) + [db.NbrNodes]
     end, returns([3.0, 0.0, 0.0, 3])],
    ["INPUT.LABEL reads the file from the line after the one that begins with .LABEL",
     lambda do |m|
       m.write("part.dat", ".NOE\n I 6 X 9. 9. 9.\n.START\n.NOE\n I 7 X 1. 0. 0.\n")
       db = model(m, ".NOE\n I 1 X 0. 0. 0.\nINPUT.START \"part.dat\"\n")
       [db.NbrNodes, db.getNodeCoords(7)]
     end, returns([2, [1.0, 0.0, 0.0]])],
    ["a file that includes itself is refused",
     ->(m) { model(m, ".NOE\n I 1 X 0. 0. 0.\nINPUT \"main.dat\"\n") }, raises('recursive INPUT of "')],
    ["ABRE adds an abbreviation; a name given twice keeps its first text",
     ->(m) { model(m, "#{NODES}ABRE 'MY' 'mine'\nABRE 'MY' 'other'\n").getAbbreviations }, returns({ "MY" => "mine" })],
    ["the instructions of an unknown command word are passed over",
     ->(m) { model(m, "#{NODES}.ANY\n I 9 X 0. 0. 0.\n").NbrNodes }, returns(5)],
    # Instructions of an entity
    ["one integer follows I: I 101 102 MAT is refused",
     ->(m) { model(m, NODES + ELEMENTS + MATERIALS + ".AEL\n I 101 102 MAT 'Alu'\n") },
     raises('"I" must be followed by one single integer argument')],
    ["one I per entity",
     lambda do |m|
       elements(model(m, NODES + ELEMENTS + MATERIALS + ".AEL\n I 101 MAT 'Alu'\n I 102 MAT 'Alu'\n")
                  .getElementsAssociatedToMaterials("Alu"))
     end, returns([101, 102])],
    ["an instruction without I goes on with the entity of the last I; an entity named again gathers its words",
     lambda do |m|
       db = model(m, ".NOE\n I 1 X 1.\n Y 2.\n I 2 X 5. 0. 0.\n I 1 Z 3.\n")
       coords(db, 1, 2)
     end, returns([[1.0, 2.0, 3.0], [5.0, 0.0, 0.0]])],
    ["an instruction without I at the start of a command is refused, also after another command",
     lambda do |m|
       [".NOE\n X 0. 0. 0.\n", "#{NODES}.MAT\n NOM 'Alu'\n"].map do |text|
         model(m, text)
         :read
       rescue Exception
         :refused
       end
     end, returns([:refused, :refused], prints: 'error in scanning instructions in ".MAT" command')],
    # Commands
    ["the model is built once the deck is read: an element may name a material defined after it",
     ->(m) { elements(model(m, NODES + ELEMENTS + ".AEL\n I 102 MAT 'Steel'\n" + MATERIALS).getElementsAssociatedToMaterials("Steel")) },
     returns([102])],
    ["a material name that no .MAT gives is material 0, with a line",
     ->(m) { elements(model(m, NODES + ELEMENTS + MATERIALS + ".AEL\n I 101 MAT 'None'\n").getElementsAssociatedToMaterials(0)) },
     returns([101], prints: "WARNING: in .AEL, no material is named 'None' (first named by element 101): material 0 is kept.")],
    [".FRA: the frame id is above 0",
     ->(m) { model(m, "#{NODES}.FRA\n I 0 TYPE CARTESIAN ORIGIN 0. 0. 0. V1 1. 0. 0. V2 0. 1. 0. V3 0. 0. 1.\n") },
     raises("coordSys ID must be > 0.")],
    [".MCE: a kind word that names no kind fails, naming it and the element",
     ->(m) { model(m, "#{NODES}.MCE\n I 31 FOO N 1 2\n") },
     raises('unknown kind "FOO" of element 31 in .MCE command')],
    [".MAT: a BEHA that is none of the three exports the material without data, with a line",
     lambda do |m|
       db = model(m, "#{NODES}.MAT\n I 1 NOM 'Alu' BEHA 'ELASTIC' YT 70000. NT 0.3\n")
       db.getClaDb.getMaterialsNbr
     end, returns(1, prints: "WARNING: material 1 has the behaviour 'ELASTIC', none of 'Elastic', 'Thermal' and 'Hydrique'")],
    [".PLI, .LAM and .ETA: the plies of a laminate and the laminate of an element",
     lambda do |m|
       db = model(m, NODES + ELEMENTS + MATERIALS + ".PLI\n PLI 1 MAT 1 AN 0. T 0.1\n PLI 2 MAT 1 AN 90. T 0.1\n" \
                                                    ".LAM\n LAM 5 PLI 1 2\n.ETA\n I 101 LAM 5\n")
       [elements(db.getElementsAssociatedToLaminates(5)), elements(db.getElementsAssociatedToPlies(2))]
     end, returns([[101], [101]])],
    [".PLI: the angle is a real", ->(m) { model(m, NODES + MATERIALS + ".PLI\n PLI 1 MAT 1 AN 45 T 0.1\n") },
     raises("bad type.")],
    [".AXL: the node named takes the analysis frame -1000",
     ->(m) { db = model(m, "#{NODES}.AXL\n I 1 V1 1. 0. 0.\n"); [db.getNodeAcId(1), db.getNodeAcId(2)] }, returns([-1000, 0])],
    [".MAI: an element of each node count",
     ->(m) { model(m, NODES + ELEMENTS).NbrElements }, returns(2)],
    [".MAI: 1 to 4 nodes make a point, a beam, a triangle, a quadrangle; a volume gives its two faces apart, a 0 between",
     lambda do |m|
       db = model(m, "#{NODES}#{UPPER}.MAI\n I 1 N 1\n I 2 N 1 2\n I 3 N 1 2 3\n I 4 N 1 2 3 4\n I 5 N 1 2 3 0 6\n" \
                     " I 6 N 1 2 3 0 6 7 8\n I 7 N 1 2 3 4 0 6 7 8 9\n")
       (1..7).map { |id| db.getElementTypeName(id) }
     end, returns(%w[SAM_POINT SAM_BEAM SAM_TRIA SAM_QUAD SAM_TETRA SAM_PENTA SAM_HEXA])],
    [".MAI: the eight nodes of a hexahedron without the 0 are refused, after four lines that count them, naming the element",
     ->(m) { model(m, "#{NODES}#{UPPER}.MAI\n I 101 N 1 2 3 4 6 7 8 9\n") },
     raises("nbrGrids = 8\nnbrZeros = 0\nnbrPos = 8\nnbrNeg = 0\n",
            "unexpected number of corner nodes of element 101 in .MAI command")],
    [".MAT: an orthotropic material takes three NT, read as nu12, nu23 and nu13, and three G, read as G12, G23 and G31",
     lambda do |m|
       db = model(m, "#{NODES}.MAT\n I 1 NOM 'Ply' YT 100. 10. 20. NT 0.3 0.4 0.25 G 5. 4. 3.\n")
       moduli = nil
       db.getClaDb.each_material { |_, mat| moduli = mat.getDataModuli }
       moduli.transform_values { |v| v.round(6) }
     end,
     returns({ "E1" => 100.0, "E2" => 10.0, "E3" => 20.0, "G12" => 5.0, "G23" => 4.0, "G31" => 3.0, "nu12" => 0.3,
               "nu23" => 0.4, "nu31" => 0.05 })],
    [".SEL: ranges I J K and lists AJOUT; a group without NOM is named by its number; NOEUDS or MAILLES makes a group",
     lambda do |m|
       db = model(m, NODES + ELEMENTS + ".SEL\n GROUPE 1 NOM 'odd' NOEUDS\n I 1 J 5 K 2\n GROUPE 2 MAILLES\n AJOUT 102 101\n" \
                                       " GROUPE 3 NOM 'none'\n AJOUT 1\n")
       [db.getAllGroupNames, db.getGroupCopy("odd").getEntitiesByType("Node"), elements(db.getGroupCopy("Group Numbered2"))]
     end, returns([["Group Numbered2", "odd"], [1, 3, 5], [101, 102]])],
    [".SEL: a selection of a name that a group has already is not stored, with a line",
     lambda do |m|
       db = model(m, NODES + ".SEL\n GROUPE 1 NOM 'g' NOEUDS\n AJOUT 1\n GROUPE 2 NOM 'g' NOEUDS\n AJOUT 2\n")
       db.getGroupCopy("g").getEntitiesByType("Node")
     end, returns([1], prints: 'WARNING: a group named "g" exists already: the selection of that name is not stored.')]
  ].freeze

  def test_claims
    assert_claims(ROWS)
  end
end

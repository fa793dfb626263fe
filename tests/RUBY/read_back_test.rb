require "docs_claims"
require "gmsh_runner"

# Every file and byte block the library writes, read back by its own reader
# (Gmsh for the Gmsh files), with names and values of every class: the bytes
# that separate words, fields or lines, quotes, control bytes, bytes that are
# not UTF-8, empty and long names, NaN and the infinities, the largest and
# the smallest numbers, huge ids. A writer either writes what its reader
# gives back, or refuses the call before the file is touched.
class ReadBackTest < Minitest::Test
  include DocsClaims
  include ModelFixtures
  include GmshRunner

  # A name of each class.
  NAMES = ["a b", " lead and trail ", "a\tb", "a\nb", "a\rb", "a\r\n", "a\vb\fc", "", %q("q" 'q' `q`), %q(a";b),
           "a;b,c=d", "[a]{b}(c)<d>", "a//b\\c", "$View", "$EndView", "%s%d%%", "a^b", "#!@&*+-", "\x01\x1b\x7f",
           "\xC3\xA9t\xC3\xA9".b, "\xFF\x80".b, "n" * 255, "x" * 10_000].freeze

  # Single-precision values of each class, as Floats.
  VALUES = [0.0, -0.0, 1.5, -2.25e-7, 123_456.7, 1_234_567.0, 16_777_217.0, 3.4028234663852886e38,
            -3.4028234663852886e38, 1.1754943508222875e-38, 1.401298464324817e-45, Float::INFINITY,
            -Float::INFINITY, Float::NAN].freeze

  # The largest ids the bulk data's small fields hold, and one of seven digits.
  HUGE = 99_999_999
  SEVEN = 1_234_567

  def f32(x)
    [x].pack("f").unpack1("f")
  end

  # Equal as stored values are: NaN to NaN, and a zero's sign counts.
  def same_value?(a, b)
    return a.nan? && b.nan? if a.nan? || b.nan?

    a == b && (a != 0.0 || (1.0 / a) == (1.0 / b))
  end

  def assert_same_values(expected, got, what)
    assert_equal expected.size, got.size, what
    expected.zip(got).each_with_index do |(e, g), i|
      assert same_value?(e, g), "#{what}: value #{i} is #{g.inspect}, #{e.inspect} expected"
    end
  end

  # What the call prints, and whether it raised; the file at path is then
  # as it was.
  def refused_keeping(path)
    before = File.exist?(path) ? File.binread(path) : nil
    raised, _, printed = DocsClaims.observe("#{path}.printed") { yield }
    refute_nil raised, "the call returned"
    assert_equal before, (File.exist?(path) ? File.binread(path) : nil), "#{path} changed"
    printed
  end

  # A plate of a quadrangle and a triangle whose ids and grid points are the
  # largest of the small fields and one of seven digits.
  def self.field(value)
    value.to_s.ljust(8)
  end

  HUGE_DECK = <<~BDF.freeze
    BEGIN BULK
    GRID    1               0.0     0.0     0.0
    GRID    2               1.0     0.0     0.0
    GRID    #{field(HUGE - 1)}        1.0     1.0     0.0
    GRID    #{field(HUGE)}        0.0     1.0     0.0
    GRID    #{field(SEVEN)}        2.0     0.0     0.0
    CQUAD4  #{field(HUGE)}1       1       2       #{field(HUGE - 1)}#{field(HUGE)}
    CTRIA3  #{field(SEVEN)}1       2       #{field(SEVEN)}#{field(HUGE - 1)}
    PSHELL  1       2       1.5
    MAT1    2       70000.0         0.33
    ENDDATA
  BDF

  def huge_model(dir)
    db = Pelomarix::NastranDb.new
    quietly(dir) { db.readBdf(File.join(dir, "huge.bdf").tap { |f| File.write(f, HUGE_DECK) }) }
    db
  end

  def result(order, entries)
    r = Pelomarix::Result.new
    r.TensorOrder = order
    r.Format = 1
    entries.each { |key, values| r.insert(key, ["NONE"] + values) }
    r
  end

  # --- Gmsh view files, read by Gmsh

  # The name Gmsh shows for a name written (the DataBase page, writeGmsh).
  def gmsh_name(name)
    name.empty? ? "_" : name.b.tr(" \t\n\r\v\f", "_").tr("^", " ")
  end

  # A value as Gmsh reads it from a text file, where it is written as
  # printf's "%g" writes its single-precision value, or from a binary one;
  # as Gmsh saves it, with 16 digits.
  def gmsh_value(value, binary)
    v = f32(value)
    return v unless v.finite?

    Float(format("%.16g", binary ? v : Float(format("%g", v))))
  end

  # A view per value class of the scalars at a node, a vector of the
  # infinities and NaN at the quadrangle's centre point, a tensor of the
  # extremes at the triangle's centre, and the mesh view and skeleton of
  # both; each view under the next name. Gmsh reads every view, in its place,
  # under the name the page says, with the values written: the mesh view's
  # values are the elements' ids as single-precision values, rounded to six
  # digits in a text file.
  def test_gmsh_reads_every_view_its_name_and_its_values
    gmsh_version
    Dir.mktmpdir("readback") do |dir|
      db = huge_model(dir)
      all = db.getGroupAllFEM
      vector = [Float::NAN, Float::INFINITY, -Float::INFINITY]
      tensor = [-0.0, 1.401298464324817e-45, 3.4028234663852886e38, -1.5, 1_234_567.0, Float::NAN]
      results = VALUES.map { |v| [result(0, [[["NONE", HUGE], [v]]]), "Nodes"] }
      results << [result(1, [[[HUGE], vector]]), "ElemCenterPoints"]
      results << [result(2, [[[SEVEN], tensor]]), "ElemCenters"]
      names = NAMES.first(results.size + 2).reject { |n| n.bytesize > 255 }
      names += NAMES.first(results.size + 2 - names.size)
      [false, true].each do |binary|
        pos = File.join(dir, "views#{binary ? '_b' : ''}.pos")
        quietly(dir) do
          db.writeGmsh(pos, 0, results.each_with_index.map { |(r, at), i| [r, names[i], at] },
                       [[all, names[-2]]], [[all, names[-1]]], binary)
        end
        views, out, status = gmsh_views(dir, pos)
        assert status.success?, "gmsh on #{pos}: #{status.inspect}\n#{out}"
        refute_match(/^Error/, out, pos)
        assert_equal names.map { |n| gmsh_name(n) }, views.map(&:name), pos
        VALUES.each_with_index do |v, i|
          assert_equal ["SP"], views[i].items.map(&:first), "#{pos} #{v}"
          assert_same_values [gmsh_value(v, binary)], views[i].items[0][1], "#{pos} view #{i}"
        end
        point, centre, mesh, skeleton = views.drop(VALUES.size)
        assert_equal [["VP", vector]].to_s, point.items.to_s, pos
        # The tensor row by row at each corner of the triangle.
        xx, yy, zz, xy, yz, zx = tensor.map { |t| gmsh_value(t, binary) }
        assert_equal ["TT"], centre.items.map(&:first), pos
        assert_same_values [xx, xy, zx, xy, yy, yz, zx, yz, zz] * 3, centre.items[0][1], "#{pos} tensor"
        assert_equal [["ST", [gmsh_value(SEVEN, binary)] * 3], ["SQ", [gmsh_value(HUGE, binary)] * 4]],
                     mesh.items, pos
        assert_equal 5, skeleton.items.size, pos
      end
      assert_equal [1_234_570.0, 100_000_000.0], [gmsh_value(SEVEN, false), gmsh_value(HUGE, false)]
      assert_equal [1.5, -2.25e-7], [gmsh_value(1.5, false), gmsh_value(-2.25e-7, false)]
      assert_equal [1_234_567.0, 100_000_000.0], [gmsh_value(SEVEN, true), gmsh_value(HUGE, true)]
    end
  end

  # A name longer than Gmsh reads is refused, the file as it was.
  def test_gmsh_view_files_refuse_the_names_gmsh_cannot_read
    Dir.mktmpdir("readback") do |dir|
      db = huge_model(dir)
      path = File.join(dir, "keep.pos")
      File.write(path, "KEEP\n")
      printed = refused_keeping(path) { db.writeGmsh(path, 0, nil, [[db.getGroupAllFEM, NAMES.last]]) }
      assert_includes printed, "   the name of view 0 holds 10000 bytes, more than the 255 that Gmsh reads\n"
    end
  end

  # --- Gmsh mesh files, read by Gmsh

  # A model of each kind of row a mesh file holds: the solids, shells of a
  # plain property and of two laminates, a bar, a rod and a plot element and a
  # mass without property, a spring to the ground (no row), and rigid
  # elements of one leg and of several.
  EVERY_ROW_DECK = <<~BDF.freeze
    BEGIN BULK
    GRID    1               0.0     0.0     0.0
    GRID    2               1.0     0.0     0.0
    GRID    3               1.0     1.0     0.0
    GRID    4               0.0     1.0     0.0
    GRID    5               0.0     0.0     1.0
    GRID    6               1.0     0.0     1.0
    GRID    7               1.0     1.0     1.0
    GRID    8               0.0     1.0     1.0
    GRID    9               2.0     0.0     0.0
    GRID    10              2.0     1.0     0.0
    GRID    11              3.0     0.0     0.0
    GRID    12              3.0     1.0     0.0
    CHEXA   1       1       1       2       3       4       5       6       +
    +       7       8
    CPENTA  2       1       1       2       3       5       6       7
    CTETRA  3       1       1       2       4       5
    CQUAD4  4       4       2       9       10      3
    CTRIA3  5       7       9       11      10
    CQUAD4  6       2       9       11      12      10
    CBAR    7       3       11      12      0.0     0.0     1.0
    CONROD  8       11      12      2       1.0
    CONM2   9       12              5.0
    PLOTEL  10      1       12
    CELAS2  11      1.0     12      1
    RBE2    20      7       123456  8       6
    RBAR    21      5       8       123456
    RBE3    22              1       123     1.0     123     2       3
    PSOLID  1       2
    PSHELL  2       2       1.0
    PBAR    3       2       1.0     1.0     1.0
    PCOMP   4                                                               +
    +       5       0.125   0.0     YES     5       0.125   90.0    YES
    PCOMP   7                                                               +
    +       5       0.125   0.0     YES
    MAT1    2       70000.0         0.33
    MAT8    5       130000. 9000.   0.3     5000.
    ENDDATA
  BDF

  # The models the project holds: each kind of row, laminated shells among
  # them, the small plate with its rigid element, huge ids, a Samcef model of
  # a laminated shell, its attributes and one without them.
  def test_gmsh_reads_every_mesh_file_whole
    gmsh_version
    Dir.mktmpdir("readback") do |dir|
      every = Pelomarix::NastranDb.new
      quietly(dir) { every.readBdf(File.join(dir, "every.bdf").tap { |f| File.write(f, EVERY_ROW_DECK) }) }
      plate = Pelomarix::NastranDb.new
      quietly(dir) { plate.readBdf(ModelFixtures.write_small_deck(dir)) }
      samcef = Pelomarix::SamcefDb.new
      quietly(dir) { samcef.readSamcefDat(SAMCEF_DECK) }
      rows = { "every" => every, "plate" => plate, "huge" => huge_model(dir), "samcef" => samcef }.to_h do |name, db|
        [name, assert_gmsh_reads_mesh_whole(dir, name, db, db.getGroupAllFEM)]
      end
      # Every Gmsh type the writer writes (no solver element is a pyramid),
      # the rigid legs numbered below 0, and the tags of each kind: the
      # property id twice, none for a mass, a rod, a plot element or a
      # rigid leg, the two attributes of a Samcef element.
      assert_equal [1, 2, 3, 4, 5, 6, 15], rows.values.flatten(1).map { |r| r[1] }.uniq.sort
      assert_equal [[1, 5, 2, 1, 1], [4, 3, 2, 4, 4], [5, 2, 2, 7, 7], [8, 1, 2, 0, 0], [9, 15, 2, 0, 0],
                    [10, 1, 2, 0, 0], [-1, 1, 2, 0, 0], [-5, 1, 2, 0, 0]],
                   rows["every"].values_at(0, 3, 4, 7, 8, 9, 10, 14).map { |r| r.first(5) }
      assert_equal 15, rows["every"].size
      assert_equal [[10, 3, 2, 7, 8], [11, 3, 2, 0, 0]], rows["samcef"].map { |r| r.first(5) }
      assert_equal [-1, 1, 2, 0, 0, 7, 6], rows["plate"].last
    end
  end

  REAL_MESHES = { "satellite" => "Satellite_V02/JOBS/QS/relative_path.bdf", "hd15901" => "wild/hd15901.bdf",
                  "plate" => "plate/plate.bdf", "pcomp" => "unit/pcomp/pcomp_cquad4.bdf",
                  "elements" => "elements/static_elements.bdf", "randvar2" => "other/randvar2.bdf",
                  "cbus129" => "other/cbus129.bdf" }.freeze

  # The real models: the satellite's bars, shells, masses and rigid element,
  # hd15901's rods, shells and plot elements (its grounded spring left out),
  # a plate, laminated shells, the widest range of elements (solids, springs
  # and dampers on grid and scalar points) and rigid elements of each kind.
  def test_gmsh_reads_every_real_mesh_file_whole
    need_fixture(*REAL_MESHES.values)
    gmsh_version
    Dir.mktmpdir("readback") do |dir|
      rows = REAL_MESHES.to_h do |name, bdf|
        db = Pelomarix::NastranDb.new
        quietly(dir) { db.readBdf(ModelFixtures.fixture(bdf)) }
        [name, assert_gmsh_reads_mesh_whole(dir, name, db, db.getGroupAllFEM)]
      end
      # The rows, the rigid legs and the points of each; the types of all.
      assert_equal({ "satellite" => [1516, 6, 16], "hd15901" => [7, 0, 0], "plate" => [25, 0, 0],
                     "pcomp" => [25, 0, 0], "elements" => [41, 0, 0], "randvar2" => [44, 10, 4],
                     "cbus129" => [3, 0, 0] },
                   rows.transform_values { |r| [r.size, r.count { |row| row[0].negative? }, r.count { |row| row[1] == 15 }] })
      assert_equal [1, 2, 3, 4, 5, 6, 15], rows.values.flatten(1).map { |r| r[1] }.uniq.sort
    end
  end

  # --- Patran session files, read by the session reader

  # Every group read back under its name, in name order, with its ids of
  # the four kinds; a name the file cannot hold (a comma, "//", a line feed)
  # refused before the file is touched.
  def test_patran_session_files
    Dir.mktmpdir("readback") do |dir|
      path = File.join(dir, "groups.ses")
      refused = NAMES.select { |n| n.include?(",") || n.include?("//") || n.include?("\n") }
      kept = NAMES - refused
      groups = kept.each_with_index.map do |n, i|
        g = Pelomarix::Group.new
        g.Name = n
        g.setEntities("Element 1 #{SEVEN} #{HUGE} Node #{HUGE} MPC #{i + 1} CoordSys #{HUGE}") unless i.zero?
        g
      end
      quietly(dir) { Pelomarix::Ulmek.writeGroupsToPatranSession(path, groups) }
      read = quietly(dir) { Pelomarix::Ulmek.readGroupsFromPatranSession(path) }
      assert_equal kept.map(&:b).sort, read.keys.map(&:b)
      groups.each do |g|
        back = read.find { |k, _| k.b == g.Name.b }[1]
        %w[Element Node MPC CoordSys].each do |kind|
          assert_equal g.getEntitiesByType(kind), back.getEntitiesByType(kind), "#{g.Name.inspect[0, 40]} #{kind}"
        end
      end
      refused.each do |n|
        g = Pelomarix::Group.new
        g.Name = n
        refused_keeping(path) { Pelomarix::Ulmek.writeGroupsToPatranSession(path, groups + [g]) }
      end
    end
  end

  # --- Laminate neutral files, read by the neutral reader

  # A database, its materials, laminates and loads identified by every name
  # the setters take, as texts and with an integer; values of every finite
  # class and NaN (infinite ones are refused when given). The file read back
  # gives the same lines, and the values to the seven significant digits of
  # its numbers.
  def test_laminate_neutral_files
    Dir.mktmpdir("readback") do |dir|
      names = NAMES.reject { |n| n.include?("\n") || n.include?(%q(";)) }
      db = Pelomarix::ClaDb.new
      db.Id = names.last
      finite = VALUES.reject(&:infinite?)
      names.each_with_index do |n, i|
        [n, [i - 2**31 + 1, n], [2**31 - 1 - i, n]].each_with_index do |id, k|
          m = Pelomarix::ClaMat.new
          m.Id = id
          m.Type = "isotropic"
          v = finite[(i + k) % finite.size]
          m.fillModuli({ "E" => 70_000.0 + i, "nu" => 0.3 })
          m.fillAllowables({ "s1t" => v })
          db.insertMaterial(m)
          lam = Pelomarix::ClaLam.new
          lam.Id = id
          lam.addPly(1, id, 0.125, 0.0, v)
          lam.setRefT(v)
          db.insertLaminate(lam)
          ld = Pelomarix::ClaLoad.new
          ld.Id = id
          ld.setMembrane([v, -v, 0.0])
          db.insertLoad(ld)
        end
      end
      path = File.join(dir, "db.ntr")
      quietly(dir) { db.writeNeutral(path) }
      back = Pelomarix::ClaDb.new
      quietly(dir) { back.readNeutral(path) }
      assert_equal db.getNeutralLines, back.getNeutralLines
      assert_equal db.Id.b, back.Id.b
      ids = ->(d) { [].tap { |a| d.each_materialId { |id| a << id } } }
      assert_equal ids[db].size, ids[back].size
      assert_equal ids[db].to_s.b, ids[back].to_s.b
      # The values, written with seven significant digits.
      ids[db].each do |id|
        want = db.getMaterialCopy(id).getDataAllowables["s1t"]
        got = back.getMaterialCopy(id).getDataAllowables["s1t"]
        if want.nan? || want.zero?
          assert_same_values [want], [got], id.inspect[0, 40]
        else
          assert_in_delta want, got, 6e-7 * want.abs, id.inspect[0, 40]
        end
      end
    end
  end

  # --- Byte blocks, read by fromBlob and Ulmek.convertBlob

  def test_result_and_group_blocks
    r = result(1, VALUES.each_slice(3).each_with_index.map do |vs, i|
      [[HUGE - i, 2**31 - 1 - i, "Z#{i % 2 + 1}", %w[Top Mid Bottom][i % 3]], (vs + [0.0, 0.0])[0, 3]]
    end)
    r.setIntId(0, 2**31 - 1)
    r.setIntId(1, -2**31)
    r.setRealId(0, Float::NAN)
    r.setRealId(1, -Float::INFINITY)
    NAMES.each do |n|
      r.Name = n
      [Pelomarix::Result.new.tap { |c| c.fromBlob(r.toBlob) }, Pelomarix::Ulmek.convertBlob(r.toBlob)].each do |c|
        assert_equal n.b, c.Name.b
        assert_equal [r.TensorOrder, r.Format, r.getIntId(0), r.getIntId(1)],
                     [c.TensorOrder, c.Format, c.getIntId(0), c.getIntId(1)]
        assert_same_values [r.getRealId(0), r.getRealId(1)], [c.getRealId(0), c.getRealId(1)], "ids"
        assert_equal r.getData.map { |d| d.first(5) }, c.getData.map { |d| d.first(5) }
        assert_same_values r.getData.flat_map { |d| d.drop(5) }, c.getData.flat_map { |d| d.drop(5) }, n.inspect[0, 40]
      end
      g = Pelomarix::Group.new
      g.Name = n
      g.setEntities("Element 1 #{HUGE} Node #{HUGE} MPC 3 CoordSys #{HUGE}")
      [Pelomarix::Group.new.tap { |c| c.fromBlob(g.toBlob) }, Pelomarix::Ulmek.convertBlob(g.toBlob)].each do |c|
        assert_equal n.b, c.Name.b
        %w[Element Node MPC CoordSys].each { |k| assert_equal g.getEntitiesByType(k), c.getEntitiesByType(k) }
      end
    end
  end

  # --- Bulk data, read by readBdf

  # The model of huge ids with grid points at values of every finite class
  # the small fields hold (the largest floats need the wide ones), written in
  # every layout and read back: the wide fields give every value, the small
  # ones six digits (four at most with an exponent), and the model read back
  # writes the same lines. A card of a value bulk data has no form for (NaN,
  # an infinity, a text that holds a comma, a dollar sign, a tab or a line
  # end) is refused, the file as it was.
  def test_bulk_data_files
    Dir.mktmpdir("readback") do |dir|
      coords = [[-0.0, 1.5, -2.25e-7], [123_456.7, 1.1754943508222875e-38, 1.401298464324817e-45],
                [3.4028234663852886e38, -3.4028234663852886e38, 16_777_217.0]]
      deck = HUGE_DECK.sub("ENDDATA", coords.each_with_index.map do |(x, y, z), i|
        "GRID*   #{(HUGE - 10 - i).to_s.ljust(16)}                #{format('%-16.9e', x)}#{format('%-16.9e', y)}\n" \
          "*       #{format('%-16.9e', z)}\n"
      end.join + "ENDDATA")
      db = Pelomarix::NastranDb.new
      quietly(dir) { db.readBdf(File.join(dir, "coords.bdf").tap { |f| File.write(f, deck) }) }
      nodes = [1, 2, SEVEN, HUGE - 1, HUGE] + (0..2).map { |i| HUGE - 10 - i }
      %w[left right].product(%w[short wide]).each do |align, width|
        path = File.join(dir, "#{align}_#{width}.bdf")
        File.write(path, "BEGIN BULK\n")
        quietly(dir) { db.writeBdfLines(path, "w+", align, width, "All") }
        back = Pelomarix::NastranDb.new
        quietly(dir) { back.readBdf(path) }
        assert_equal [db.NbrNodes, db.NbrElements], [back.NbrNodes, back.NbrElements], path
        # Written again, the model read back gives the same lines.
        again = File.join(dir, "again.bdf")
        File.write(again, "BEGIN BULK\n")
        quietly(dir) { back.writeBdfLines(again, "w+", align, width, "All") }
        assert_equal File.read(path), File.read(again), path
        nodes.each do |n|
          want = db.getNodeCoords(n, 0)
          got = back.getNodeCoords(n, 0)
          if width == "wide"
            # A zero's sign is not written: a zero is any zero.
            assert_equal want, got, "#{path} node #{n}"
          else
            # Three digits with an exponent of two digits (1.18-38).
            want.zip(got).each { |w, g| assert_in_delta w, g, 5e-3 * w.abs, "#{path} node #{n}" }
          end
        end
      end
      path = File.join(dir, "card.bdf")
      File.write(path, "KEEP\n")
      [Float::NAN, Float::INFINITY, -Float::INFINITY, "A,B", "$A", "A\tB", "A\nB", "A\rB"].each do |v|
        %w[w w+].product(%w[short wide]).each do |mode, width|
          printed = refused_keeping(path) do
            Pelomarix::NastranDb.writeNastranCard(path, mode, "left", width, "GRID", [7, nil, 1.0, v, 0.0])
          end
          assert_includes printed, "text holds a comma, a dollar sign, a tab or a line end." if v.is_a?(String)
        end
      end
    end
  end

  # A deck written card by card, its BEGIN BULK and ENDDATA lines included,
  # is read back whole, in every format; the card after ENDDATA is not read.
  # A statement given fields is refused, the file as it was.
  def test_bulk_data_deck_written_card_by_card
    Dir.mktmpdir("readback") do |dir|
      write = Pelomarix::NastranDb.method(:writeNastranCard)
      %w[left right].product(%w[short wide]).each do |align, width|
        path = File.join(dir, "#{align}_#{width}.bdf")
        write.(path, "w", align, width, "begin bulk", [])
        Pelomarix::NastranDb.writeNastranCards(path, "w+", align, width, "GRID",
                                               [[1, nil, 0.0, 0.0, 0.0], [2, nil, 1.0, 0.0, 0.0],
                                                [3, nil, 1.0, 1.0, 0.0], [4, nil, 0.0, 1.0, 0.0]])
        write.(path, "w+", align, width, "CQUAD4", [10, 1, 1, 2, 3, 4])
        write.(path, "w+", align, width, "ENDDATA", [])
        write.(path, "w+", align, width, "GRID", [5, nil, 2.0, 0.0, 0.0])
        assert_equal "BEGIN BULK\n", File.readlines(path).first, path
        assert_includes File.readlines(path), "ENDDATA\n", path
        db = Pelomarix::NastranDb.new
        quietly(dir) { db.readBdf(path) }
        assert_equal [4, 1, [1.0, 1.0, 0.0]], [db.NbrNodes, db.NbrElements, db.getNodeCoords(3)], path
        nodes = []
        db.each_nodeOfElement(10) { |n| nodes << n }
        assert_equal [1, 2, 3, 4], nodes, path
        %w[ENDDATA BEGIN\ BULK].each do |name|
          printed = refused_keeping(path) { write.(path, "w+", align, width, name, [1]) }
          assert_includes printed, "Invalid card name \"#{name}\": it is a statement, whose line holds no field."
        end
      end
    end
  end

  # A card of every name of NAMES, and of names of one character of each
  # byte, in both widths: the reader gives back every name the writer takes
  # (in upper case, as a card that no family reads, in its summary), and the
  # writer refuses the others before the file is touched.
  def test_bulk_data_card_names
    Dir.mktmpdir("readback") do |dir|
      path = File.join(dir, "names.bdf")
      names = NAMES + (1..255).map { |b| "X#{b.chr}" } + %w[+A =A ENDDATA begin Include1 BEGINX]
      %w[short wide].each do |width|
        File.write(path, "BEGIN BULK\n")
        taken = names.select do |name|
          before = File.binread(path)
          raised, _, printed = DocsClaims.observe(File.join(dir, "printed")) do
            Pelomarix::NastranDb.writeNastranCard(path, "w+", "left", width, name, [7, 1.5, "TXT"])
          end
          next true unless raised

          assert_equal before, File.binread(path), name.inspect
          assert_includes printed.b, "Invalid card name \"#{name}\": ".b, name.inspect
          false
        end
        db = Pelomarix::NastranDb.new
        _, _, printed = DocsClaims.observe(File.join(dir, "printed")) { db.readBdf(path) }
        skipped = printed.b.scan(/^ {9}(.{10}) :  (\d+)\n/n).map { |n, c| [n.strip, c.to_i] }
        expected = taken.map { |n| n.b.tr("a-z", "A-Z") }.tally.sort + [["TOTAL", taken.size]]
        assert_equal expected, skipped, width
        refused = names - taken
        assert_equal ["X\t", "X\n", "X\v", "X\f", "X\r", "X ", "X$", "X*", "X,"], refused.grep(/\AX.\z/m), width
      end
    end
  end
end

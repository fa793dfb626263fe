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

  # Gmsh reads every node and every element of the mesh files, huge ids
  # included, in both forms (what it then does with an element's third tag,
  # the laminate id, is the DataBase page's, writeGmshMesh).
  def test_gmsh_reads_every_node_and_element_of_the_mesh_files
    gmsh_version
    Dir.mktmpdir("readback") do |dir|
      db = huge_model(dir)
      [false, true].each do |binary|
        msh = "huge#{binary ? '_b' : ''}.msh"
        db.writeGmshMesh(File.join(dir, msh), 0, db.getGroupAllFEM, binary)
        out, = gmsh(dir, "-check", msh)
        lines = out.lines.map(&:chomp)
        assert_includes lines, "Info    : 5 nodes", msh
        assert_includes lines, "Info    : 2 elements", msh
      end
      text = File.read(File.join(dir, "huge.msh"))
      assert_equal [1, 2, SEVEN, HUGE - 1, HUGE], text[/\$Nodes\n\d+\n(.*)\$EndNodes/m, 1].lines.map { |l| l.to_i }
      assert_equal [SEVEN, HUGE], text[/\$Elements\n\d+\n(.*)\$EndElements/m, 1].lines.map { |l| l.to_i }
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
end

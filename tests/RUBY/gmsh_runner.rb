require "open3"
require "tmpdir"

# Gmsh itself, run on the files the library writes: headless, in a process
# of its own without the sanitizers' runtimes, its memory and time capped (a
# mesh file of the library may make it crash, and with other tags it grows
# to whatever memory it is given). A test that needs it is skipped, saying
# why, where the machine has none.
module GmshRunner
  GMSH_MEMORY = 1 << 30
  GMSH_SECONDS = 20

  def gmsh_env(dir)
    { "LD_PRELOAD" => nil, "ASAN_OPTIONS" => nil, "UBSAN_OPTIONS" => nil, "DISPLAY" => nil, "HOME" => dir }
  end

  # What gmsh prints and its exit status, run with args in dir.
  def gmsh(dir, *args)
    Open3.popen2e(gmsh_env(dir), "gmsh", *args, chdir: dir, pgroup: true,
                  rlimit_as: GMSH_MEMORY, rlimit_cpu: GMSH_SECONDS) do |stdin, out, waiter|
      stdin.close
      reader = Thread.new { out.read }
      unless waiter.join(GMSH_SECONDS)
        Process.kill("KILL", -waiter.pid)
        flunk "gmsh #{args.join(' ')} still ran after #{GMSH_SECONDS} s"
      end
      [reader.value, waiter.value]
    end
  end

  # The version of the gmsh on the PATH; skips the test, saying why, where
  # there is none.
  def gmsh_version
    out, status = Open3.capture2e(gmsh_env(Dir.tmpdir), "gmsh", "--version")
    return out.strip if status.success?

    skip_saying "gmsh --version failed: #{out.strip}"
  rescue SystemCallError
    skip_saying "gmsh is not installed (scripts/install-deps installs the Gmsh package): " \
                "what Gmsh reads of the library's files is not checked"
  end

  def skip_saying(why)
    warn "#{self.class}##{name} skipped: #{why}"
    skip why
  end

  def crashed?(status)
    status.signaled? && [Signal.list["SEGV"], Signal.list["BUS"]].include?(status.termsig)
  end

  # What gmsh prints of the views of pos (in dir) once it merged the file:
  # "views N", then "view I MIN MAX" a view.
  def gmsh_view_bounds(dir, pos)
    File.write(File.join(dir, "views.geo"), <<~GEO)
      Merge "#{pos}";
      Printf("views %g", PostProcessing.NbViews);
      For i In {0 : PostProcessing.NbViews - 1}
        Printf("view %g %g %g", i, View[i].Min, View[i].Max);
      EndFor
    GEO
    out, status = gmsh(dir, "-", "views.geo")
    assert status.success?, "gmsh - views.geo on #{pos}: #{status.inspect}\n#{out}"
    out
  end

  # What gmsh prints, and its exit status, once it merged pos (in dir) and
  # saved each view i in its own text form as saved_viewi.pos.
  def gmsh_saving_views(dir, pos)
    File.write(File.join(dir, "names.geo"), <<~GEO)
      Merge "#{pos}";
      For i In {0 : PostProcessing.NbViews - 1}
        Save View[i] Sprintf("saved_view%g.pos", i);
      EndFor
    GEO
    gmsh(dir, "-", "names.geo")
  end

  # The views of pos (in dir) as Gmsh holds them once it merged the file, in
  # view order, each saved in Gmsh's own text form: its name (the first line
  # is `View "NAME" {`) and its items, each the item's type (SP, VQ, TT...)
  # and its values as Floats. What gmsh printed and its exit status come
  # with them.
  GmshView = Struct.new(:name, :items)

  def gmsh_views(dir, pos)
    saved = -> { Dir.glob(File.join(dir, "saved_view*.pos")).sort_by { |f| f[/saved_view(\d+)\.pos\z/, 1].to_i } }
    saved.call.each { |f| File.delete(f) }
    out, status = gmsh_saving_views(dir, pos)
    views = saved.call.map do |f|
      first, *rest = File.binread(f).lines
      assert first.start_with?('View "') && first.end_with?("\" {\n"), first
      items = rest.filter_map do |l|
        type, values = l.match(/\A([A-Z]{2})\(.*\)\{(.*)\};\n\z/)&.captures
        [type, values.split(",").map { |v| gmsh_number(v) }] if type
      end
      GmshView.new(first.byteslice(6, first.bytesize - 10), items)
    end
    [views, out, status]
  end

  # A mesh as Gmsh holds it once it merged a file: its nodes (id => [x, y,
  # z]), its elements (number => [Gmsh type, elementary entity, node ids]) and
  # the physical groups of each entity ([dimension, entity] => physical
  # tags). Element numbers below 0 are held as unsigned 64-bit ones, and
  # given back as written. Gmsh holds no node that no element names.
  GmshMesh = Struct.new(:nodes, :elements, :physicals)

  # What Gmsh holds of the mesh file msh (in dir), saved in its own text
  # form (MSH 4.1, which keeps the ids of the file), what gmsh printed and its
  # exit status.
  def gmsh_mesh(dir, msh)
    held = File.join(dir, "held.msh")
    File.delete(held) if File.exist?(held)
    File.write(File.join(dir, "held.geo"), <<~GEO)
      Merge "#{msh}";
      Mesh.SaveAll = 1;
      Mesh.MshFileVersion = 4.1;
      Mesh.Binary = 0;
      Save "held.msh";
    GEO
    out, status = gmsh(dir, "-", "held.geo")
    [File.exist?(held) ? gmsh_msh41(File.read(held)) : nil, out, status]
  end

  def gmsh_msh41(text)
    section = ->(name) { text[/^\$#{name}\n(.*?)^\$End#{name}\n/m, 1].lines.map { |l| l.split } }
    signed = ->(n) { n >= 2**63 ? n - 2**64 : n }
    physicals = {}
    entities = section["Entities"]
    counts = entities.shift.map(&:to_i)
    counts.each_with_index do |count, dim|
      entities.shift(count).each do |e|
        at = dim.zero? ? 4 : 7
        physicals[[dim, e[0].to_i]] = e[at + 1, e[at].to_i].map(&:to_i)
      end
    end
    nodes = {}
    lines = section["Nodes"].drop(1)
    until lines.empty?
      n = lines.shift[3].to_i
      ids = lines.shift(n).map { |l| l[0].to_i }
      ids.zip(lines.shift(n)).each { |id, xyz| nodes[id] = xyz.map { |c| Float(c) } }
    end
    elements = {}
    lines = section["Elements"].drop(1)
    until lines.empty?
      _, entity, type, n = lines.shift.map(&:to_i)
      lines.shift(n).each { |l| elements[signed[l[0].to_i]] = [type, entity, l.drop(1).map(&:to_i)] }
    end
    GmshMesh.new(nodes, elements, physicals)
  end

  # The dimension of the elements of each Gmsh type.
  GMSH_DIMENSIONS = { 15 => 0, 1 => 1, 2 => 2, 3 => 2, 4 => 3, 5 => 3, 6 => 3, 7 => 3 }.freeze

  # The nodes (id => the texts of x, y and z) and the element rows (each a
  # list of integers) of a mesh file written in text form.
  def mesh_text(path)
    text = File.read(path)
    nodes = text[/^\$Nodes\n\d+\n(.*?)^\$EndNodes\n/m, 1].lines.to_h { |l| [l.split[0].to_i, l.split.drop(1)] }
    rows = text[/^\$Elements\n\d+\n(.*?)^\$EndElements\n/m, 1].lines.map { |l| l.split.map(&:to_i) }
    [nodes, rows]
  end

  # Writes the group of db as the mesh files name.msh and name_b.msh, and
  # has Gmsh read both whole: it counts the nodes and the elements of the
  # file, holds each element under its number, of its type, in the elementary
  # entity and the physical group of its two tags (0: none), on its nodes,
  # and each node the elements name at the position written (the text file's
  # six digits, from either form). The rows of the text file are returned.
  def assert_gmsh_reads_mesh_whole(dir, name, db, group)
    db.writeGmshMesh(File.join(dir, "#{name}.msh"), 0, group, false)
    db.writeGmshMesh(File.join(dir, "#{name}_b.msh"), 0, group, true)
    nodes, rows = mesh_text(File.join(dir, "#{name}.msh"))
    refute_empty rows, name
    assert_equal rows.size, rows.map(&:first).uniq.size, "#{name}: an element number met twice"
    physicals = Hash.new { |h, k| h[k] = [] }
    rows.each do |_, type, tags, physical, elementary|
      assert_equal 2, tags, name
      physicals[[GMSH_DIMENSIONS.fetch(type), elementary]] |= [physical] unless physical.zero?
    end
    named = rows.flat_map { |r| r.drop(5) }.uniq.sort
    [name, "#{name}_b"].each do |msh|
      mesh, out, status = gmsh_mesh(dir, "#{msh}.msh")
      assert status.success?, "gmsh on #{msh}.msh: #{status.inspect}\n#{out}"
      lines = out.lines.map(&:chomp)
      assert_empty lines.grep(/^(Error|Warning)/), msh
      assert_includes lines, "Info    : #{nodes.size} nodes", msh
      assert_includes lines, "Info    : #{rows.size} elements", msh
      assert_equal rows.to_h { |num, type, _, _, elementary, *ids| [num, [type, elementary, ids]] }, mesh.elements, msh
      assert_equal physicals, mesh.physicals.reject { |_, tags| tags.empty? }, msh
      assert_equal named, mesh.nodes.keys.sort, msh
      mesh.nodes.each do |id, xyz|
        assert_equal nodes.fetch(id), xyz.map { |c| format("%g", [c].pack("f").unpack1("f")) }, "#{msh} node #{id}"
      end
    end
    rows
  end

  # A number as Gmsh prints it (%.16g: "nan", "-inf"...).
  def gmsh_number(text)
    case text
    when "nan", "-nan" then Float::NAN
    when "inf" then Float::INFINITY
    when "-inf" then -Float::INFINITY
    else Float(text)
    end
  end
end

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

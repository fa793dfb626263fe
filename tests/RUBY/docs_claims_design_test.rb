require "minitest/autorun"

# docs/design.md against the sources: the layers of its table and the rule it
# states hold for every include of src/, but for the includes its table of
# exceptions names, and only those; the scanners include no model header; the
# files it names exist, and the functions it places in a file are there.
class DocsClaimsDesignTest < Minitest::Test
  ROOT = File.expand_path("../..", __dir__)
  SRC = File.join(ROOT, "src")
  PAGE = File.read(File.join(ROOT, "docs", "design.md"))

  # The parts from the ground up: the solver sides stand side by side, the
  # Ruby wrappers on top of all.
  PART_RANK = { "COMMON" => 0, "CLA" => 1, "NASTRAN" => 2, "SAMCEF" => 2, "RUBY" => 3 }.freeze
  SOLVERS = %w[NASTRAN SAMCEF].freeze

  # The rows of the page's table whose first cell is a backticked text, each
  # row as its cells.
  def table_rows(header)
    table = PAGE[/^\| #{Regexp.escape(header)} \|.*?\n\|[-|]+\|\n((?:\|.*\|\n)+)/, 1]
    refute_nil table, "no table headed #{header}"
    table.lines.map { |l| l.strip.delete_prefix("|").delete_suffix("|").split("|").map(&:strip) }
  end

  def ticked(cell) = cell.scan(/`([^`]+)`/).flatten

  # The rank of each folder ("COMMON/util"; the Ruby row names its folders
  # whole, and src/Pelomarix.cpp): its part's, then its level in its row.
  def ranks
    @ranks ||= table_rows("Part").each_with_object({}) do |(part, folders), out|
      folders.split(";").each_with_index do |level, i|
        ticked(level).each do |f|
          out[part == "RUBY" ? f : "#{part}/#{f}"] = PART_RANK.fetch(part) * 100 + i
        end
      end
    end
  end

  def folder_of(path) = path.include?("/") ? path.split("/")[0, 2].join("/") : path
  def part_of(folder) = folder.end_with?("/RUBY") || folder == "Pelomarix.cpp" ? "RUBY" : folder.split("/")[0]

  def sources
    Dir.glob("**/*.{cpp,hpp}", base: SRC).sort
  end

  # [file, included path] of every quoted include of src/.
  def includes
    @includes ||= sources.flat_map do |f|
      File.read(File.join(SRC, f)).scan(/^\s*#\s*include\s*"([^"]+)"/).flatten.map { |inc| [f, inc] }
    end
  end

  def test_every_folder_of_src_has_its_layer
    folders = Dir.glob("*/*/", base: SRC).map { |d| d.chomp("/") }.reject { |d| d.start_with?("MAIN/") }
    assert_equal (folders + ["Pelomarix.cpp"]).sort, ranks.keys.sort
  end

  def test_includes_keep_the_layers_but_for_the_exceptions_named
    broken = includes.filter_map do |file, inc|
      from, to = folder_of(file), folder_of(inc)
      next if from == to
      next [file, to] unless File.file?(File.join(SRC, inc)) # named from src/

      if from.start_with?("MAIN/")
        next if to.start_with?("MAIN/") || inc == "COMMON/util/err.hpp"

        next [file, to]
      end
      next [file, to] if to.start_with?("MAIN/")
      next [file, to] if SOLVERS.include?(from.split("/")[0]) && SOLVERS.include?(to.split("/")[0]) &&
                         from.split("/")[0] != to.split("/")[0]
      next if ranks.fetch(to) <= ranks.fetch(from)
      # A source may reach up within its own part, a header never.
      next if file.end_with?(".cpp") && from.split("/")[0] == to.split("/")[0] && part_of(from) == part_of(to)

      [file, to]
    end
    named = table_rows("File").map { |file, to, _| [ticked(file).first, ticked(to).first] }
    assert_equal named.sort, broken.uniq.sort, "includes against the layers, against the page's exceptions"
  end

  def test_the_core_and_the_scanners_include_what_the_page_says
    ruby = sources.select { |f| File.read(File.join(SRC, f)).match?(/^\s*#\s*include\s*<ruby/) }
    assert_empty ruby.reject { |f| f.include?("/RUBY/") || f.start_with?("MAIN/") }, "ruby.h in the core"
    scanners = %w[NASTRAN/scanBdf SAMCEF/scanDat]
    model = includes.select { |file, _| scanners.include?(folder_of(file)) }
                    .reject { |file, inc| [folder_of(file), "COMMON/util", "NASTRAN/util"].include?(folder_of(inc)) }
    assert_empty model, "scanners including model headers"
  end

  # Paths in backticks: from src/ or from the project's root (tests/, fuzz/,
  # docs/), "<...>" standing for any name. A name is placed in a file by
  # "`name` in `file`" or "`name` (`file`".
  def test_named_files_exist_and_hold_what_the_page_places_in_them
    paths = PAGE.scan(/`([A-Za-z][\w.<>*]*\/[\w.<>*\/]*)`/).flatten.uniq
    missing = paths.reject do |p|
      pattern = p.gsub(/<[^>]+>/, "*")
      [SRC, ROOT].any? { |base| !Dir.glob(pattern, base: base).empty? }
    end
    assert_empty missing, "paths the page names that do not exist"
    placed = PAGE.scan(/`([A-Za-z_][\w:]*)`\)?\s+(?:in\s+|\()`([\w\/.]+\.(?:cpp|hpp|rb))`/)
    refute_empty placed
    absent = placed.reject do |name, file|
      path = [SRC, ROOT].map { |b| File.join(b, file) }.find { |f| File.file?(f) }
      path && File.read(path).match?(/\b#{Regexp.escape(name.split("::").last)}\b/)
    end
    assert_empty absent, "names the page places in files that do not hold them"
  end
end

require "test_helper"
require "Pelomarix"

# The Ruby reference in docs/ruby/<Name>.md against what the extension
# defines: every method that a class or module under Pelomarix defines itself
# has its heading of level 3, and every such heading names a method that
# exists. An instance method is "### name"; a singleton method, a module
# function and new (with the private initialize) are "### Name.name".
#
# PELOMARIX_DOCS_ONLY (names separated by commas) limits the check to those
# classes and modules, to check some pages while the others are written.
class DocsTest < Minitest::Test
  DOCS = File.expand_path("../../docs/ruby", __dir__)

  def documented_names
    names = Pelomarix.constants.select { |c| Pelomarix.const_get(c).is_a?(Module) }.map(&:to_s).sort
    only = ENV.fetch("PELOMARIX_DOCS_ONLY", "").split(",").map(&:strip).reject(&:empty?)
    only.empty? ? names : names & only
  end

  # The headings that the methods of the class or module call for.
  def expected_headings(name)
    mod = Pelomarix.const_get(name)
    singletons = mod.singleton_methods(false)
    headings = mod.instance_methods(false).map(&:to_s)
    mod.private_instance_methods(false).each do |m|
      headings << if m == :initialize
                    "#{name}.new"
                  elsif singletons.include?(m)
                    "#{name}.#{m}" # a module function
                  else
                    m.to_s
                  end
    end
    headings.concat(singletons.map { |m| "#{name}.#{m}" })
    headings.uniq.sort
  end

  # The level-3 headings of a page, outside fenced code blocks.
  def page_headings(file)
    fenced = false
    File.readlines(file, chomp: true).each_with_object([]) do |line, headings|
      fenced = !fenced if line.start_with?("```")
      headings << line.delete_prefix("### ").strip if !fenced && line.start_with?("### ")
    end
  end

  def test_every_method_has_its_heading_and_every_heading_its_method
    names = documented_names
    refute_empty names, "no class or module to check"
    missing = []
    stale = []
    names.each do |name|
      file = File.join(DOCS, "#{name}.md")
      expected = expected_headings(name)
      unless File.file?(file)
        missing << "#{name}.md: no page, for #{expected.map { |h| "### #{h}" }.join(", ")}"
        next
      end
      found = page_headings(file)
      missing.concat((expected - found).map { |h| "#{name}.md: ### #{h}" })
      stale.concat((found - expected).map { |h| "#{name}.md: ### #{h}" })
      found.tally.each { |h, n| stale << "#{name}.md: ### #{h} (#{n} times)" if n > 1 }
    end
    message = []
    message << "missing:\n  #{missing.join("\n  ")}" unless missing.empty?
    message << "headings naming no method:\n  #{stale.join("\n  ")}" unless stale.empty?
    assert message.empty?, message.join("\n")
  end

  # Pages of names that are no class or module of the extension.
  def test_no_page_without_its_class
    pages = Dir.glob(File.join(DOCS, "*.md")).map { |f| File.basename(f, ".md") }
    orphans = pages.reject { |p| Pelomarix.const_defined?(p, false) && Pelomarix.const_get(p).is_a?(Module) }
    assert_empty orphans, "pages of no class or module"
  end

  # Each page is listed in the index.
  def test_index_links_every_page
    index = File.read(File.expand_path("../README.md", DOCS))
    unlinked = documented_names.reject { |n| index.include?("(ruby/#{n}.md)") }
    assert_empty unlinked, "classes and modules without their line in docs/README.md"
  end
end

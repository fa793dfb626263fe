require "docs_claims"

# docs/README.md, the index of the reference: its links lead to a page and a
# heading that exist, and the names it quotes are taken by the extension.
class DocsClaimsIndexTest < Minitest::Test
  include DocsClaims
  DOCS = File.expand_path("../../docs", __dir__)
  PAGES = ["README.md", "errors.md", "criteria.md", "samcef_deck.md", "design.md", "bridge_installer.md", "ruby/DataBase.md", "ruby/NastranDb.md", "ruby/SamcefDb.md",
           "ruby/Group.md", "ruby/Ulmek.md", "ruby/Result.md", "ruby/ClaLam.md", "ruby/ClaMat.md"].freeze

  # The anchors of the headings of a page, as the links write them.
  def anchors(file)
    fenced = false
    File.readlines(file, chomp: true).each_with_object([]) do |line, found|
      fenced = !fenced if line.start_with?("```")
      next if fenced || !line.match?(/\A#+ /)

      found << line.sub(/\A#+ /, "").downcase.gsub(/[^a-z0-9 _-]/, "").tr(" ", "-")
    end
  end

  def test_links_lead_to_pages_and_headings
    broken = PAGES.flat_map do |page|
      file = File.join(DOCS, page)
      File.read(file).scan(/\]\(([^)\s]+)\)/).flatten.filter_map do |link|
        path, anchor = link.split("#", 2)
        target = path.empty? ? file : File.expand_path(path, File.dirname(file))
        next "#{page}: #{link}" unless File.file?(target)

        "#{page}: #{link}" if anchor && !anchors(target).include?(anchor)
      end
    end
    assert_empty broken, "links of the reference to no page or heading"
  end

  # The README's Layout names every top-level folder of the project (those
  # the build makes and the version control's own excepted), and each folder
  # it names is one.
  def test_readme_layout_names_every_top_level_folder
    root = File.expand_path("../..", __dir__)
    layout = File.read(File.join(root, "README.md"))[/^## Layout\n(.*?)(?=^## )/m, 1]
    named = layout.scan(/^- `([^`\/]+)\/`/).flatten
    folders = Dir.children(root).select { |f| File.directory?(File.join(root, f)) } - %w[.git build]
    assert_equal folders.sort, named.sort
  end

  ROWS = [
    ['Extract and derive: "VonMises" and "MaxShear" derive one scalar from a tensor',
     ->(m) { %w[VonMises MaxShear].map { |k| m.tensor.deriveTensorToOneScal(k).TensorOrder } }, returns([0, 0])],
    ['Read a deck and its results: readOp2 takes "Model", "Results" or "Model/Results", nothing else',
     ->(m) { m.nastran.readOp2(m.small_deck, "Results/Model") }, raises('invalid "what" argument')]
  ].freeze

  def test_claims
    assert_claims(ROWS)
  end
end

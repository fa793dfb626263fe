require "test_helper"
require "tmpdir"
require "Pelomarix"

# The groups of a Samcef deck as Ulmek.readGroupsFromSamcefDat gives them:
# in the order of the deck's group numbers, and, with a model, limited to
# its entities without expanding the ranges.
class SamcefGroupsTest < Minitest::Test
  include PelomarixScript

  MODEL = <<~DAT
    .NOE
     I 1 X 0. 0. 0.
     I 2 X 1. 0. 0.
     I 3 X 1. 1. 0.
     I 7 X 0. 1. 0.
    .MAI
     I 10 N 1 2 3 7
  DAT
  SELECTIONS = <<~DAT
    .SEL
     GROUPE 1 NOM 'zeta' NOEUDS
     I 1 J 3 K 1
     GROUPE 2 NOM 'alpha' MAILLES
     AJOUT 10 11
     GROUPE 3 NOEUDS
     AJOUT 7 9
     GROUPE 4 NOM 'zeta' NOEUDS
     I 1 J 3000000 K 2
  DAT

  # The model read from its own deck, and the path of the deck that holds
  # the model and the selections.
  def with_decks(selections)
    Dir.mktmpdir do |dir|
      model = File.join(dir, "model.dat")
      File.write(model, MODEL)
      path = File.join(dir, "groups.dat")
      File.write(path, MODEL + selections)
      db = Pelomarix::SamcefDb.new
      db.readSamcefDat(model)
      yield path, db
    end
  end

  def test_deck_order_and_model
    with_decks(SELECTIONS) do |path, db|
      # Without a model, every id of the ranges and lists.
      groups = Pelomarix::Ulmek.readGroupsFromSamcefDat(path)
      assert_equal ["zeta", "alpha", "Group Numbered3"], groups.keys
      assert_equal 1_500_000, groups["zeta"].NbrNodes
      assert_equal [10, 11], groups["alpha"].getEntitiesByType("Element")

      matched = Pelomarix::Ulmek.readGroupsFromSamcefDat(path, db)
      assert_equal ["zeta", "alpha", "Group Numbered3"], matched.keys
      assert_equal [1, 3, 7], matched["zeta"].getEntitiesByType("Node")
      assert_equal [10], matched["alpha"].getEntitiesByType("Element")
      assert_equal [7], matched["Group Numbered3"].getEntitiesByType("Node")
    end
  end

  # A span that would be expanded beyond the bound is refused without a
  # model, and selects the model's entities with one.
  def test_wide_range_against_a_model
    with_decks(SELECTIONS.sub("J 3000000 K 2", "J 30000000 K 1")) do |path, db|
      lines = script_lines(<<~RUBY)
        begin; Pelomarix::Ulmek.readGroupsFromSamcefDat(#{path.inspect}); rescue Exception => e; puts e.message; end
      RUBY
      assert(lines.any? { |l| l.include?('ranges of group "zeta" expand the selections to more than 20000000 ids') },
             lines.join("\n"))
      assert_equal [1, 2, 3, 7], Pelomarix::Ulmek.readGroupsFromSamcefDat(path, db)["zeta"].getEntitiesByType("Node")
    end
  end
end

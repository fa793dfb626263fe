require "test_helper"
require "Pelomarix"

# Ruby's collector is told of the memory that the results and groups handed
# to scripts hold: a loop making copies of a big result runs collections,
# instead of keeping every copy until the count of objects alone calls for
# one.
class MemoryTest < Minitest::Test
  def test_copies_of_big_objects_run_collections
    r = Pelomarix::Result.new
    r.TensorOrder = 0
    r.Format = 1
    g = Pelomarix::Group.new
    g.setEntities("Node 1:500000")
    50_000.times { |i| r.insert([i + 1], [0, 1.0]) }
    { r => 100, g => 100 }.each do |object, copies|
      GC.start
      before = GC.count
      copies.times { object.clone; "x" * 100 }
      assert_operator GC.count, :>, before, object.class.name
    end
  end

  # A result or group grown or emptied by its own methods tells the collector
  # too, not only when it is first handed to the script.
  def test_growth_and_release_in_place_are_told
    r = Pelomarix::Result.new
    r.TensorOrder = 0
    r.Format = 1
    50_000.times { |i| r.insert([i + 1], [0, 1.0]) }
    big, small = r.toBlob, Pelomarix::Result.new.toBlob
    fresh = Pelomarix::Result.new
    g = Pelomarix::Group.new
    # The collector's count never goes below zero: each release is measured
    # right after the growth that it undoes.
    told = lambda do |grow, release|
      GC.start
      GC.disable
      start = GC.stat(:malloc_increase_bytes)
      grow.call
      grown = GC.stat(:malloc_increase_bytes)
      release.call
      [grown - start, GC.stat(:malloc_increase_bytes) - grown]
    ensure
      GC.enable
    end
    grown, released = told.call(-> { fresh.fromBlob(big) }, -> { fresh.fromBlob(small) })
    assert_operator grown, :>=, 50_000 * 16
    assert_operator released, :<=, -50_000 * 16
    grown, released = told.call(-> { 200_000.times { |i| g.addEntitiesByType("Node", i) } },
                                -> { g.clearAllEntitiesByType("Node") })
    assert_operator grown, :>=, 200_000 * 4
    assert_operator released, :<=, -200_000 * 4
  end
end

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
    g.setEntities("Node 1:50000")
    50_000.times { |i| r.insert([i + 1], [0, 1.0]) }
    { r => 100, g => 100 }.each do |object, copies|
      GC.start
      before = GC.count
      copies.times { object.clone; "x" * 100 }
      assert_operator GC.count, :>, before, object.class.name
    end
  end
end

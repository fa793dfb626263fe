# Ruby-side costs of the extension beside the same work done in plain Ruby,
# run by hand with the extension on the load path:
#   ruby -I build/rel/ruby bench/ruby_bench.rb [ids] [entries]
# (defaults: 1,000,000 ids added one by one; a result of 10,000,000 entries).
require "benchmark"
$stdout.sync = true
require "Pelomarix"

NBR_IDS = Integer(ARGV[0] || 1_000_000)
NBR_ENTRIES = Integer(ARGV[1] || 10_000_000)

def row(label, seconds, count)
  printf("%-44s %8.3f s %9.3f us per item\n", label, seconds, seconds * 1e6 / count)
end

def time
  GC.start
  Benchmark.realtime { yield }
end

puts "--- #{NBR_IDS} ids added one at a time"
ascending = (1..NBR_IDS).to_a
shuffled = ascending.shuffle(random: Random.new(1))
{ "ascending" => ascending, "shuffled" => shuffled }.each do |order, ids|
  g = Pelomarix::Group.new
  row("Group#addEntitiesByType, #{order}", time { ids.each { |id| g.addEntitiesByType("Element", id) } }, ids.size)
  raise "wrong count" unless g.NbrElements == ids.size
  h = {}
  row("plain Ruby Hash, #{order}", time { ids.each { |id| h[id] = true } }, ids.size)
  a = []
  row("plain Ruby Array << then sort, #{order}", time { ids.each { |id| a << id }; a.sort! }, ids.size)
end

puts "--- a result of #{NBR_ENTRIES} entries (scalars)"
r = Pelomarix::Result.new
r.TensorOrder = 0
r.Format = 1
values = [0, 1.0]
row("Result#insert (building it)", time { (1..NBR_ENTRIES).each { |i| r.insert([i], values) } }, NBR_ENTRIES)
data = nil
row("Result#getData", time { data = r.getData }, NBR_ENTRIES)
raise "wrong size" unless data.size == NBR_ENTRIES
data = nil
plain = nil
row("plain Ruby: the same rows built", time { plain = Array.new(NBR_ENTRIES) { |i| [i + 1, "NONE", "NONE", "NONE", 0, 1.0] } }, NBR_ENTRIES)
plain = nil
n = 0
row("Result#each", time { r.each { |k, v| n += 1 } }, NBR_ENTRIES)
raise "wrong walk" unless n == NBR_ENTRIES
n = 0
row("plain Ruby: the same pairs yielded", time { NBR_ENTRIES.times { |i| [[i + 1, "NONE", "NONE", "NONE"], [0, 1.0]].then { |k, v| n += 1 } } }, NBR_ENTRIES)

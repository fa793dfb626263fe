# Ruby-side costs of the extension beside the same work done in plain Ruby,
# run by hand with the extension on the load path:
#   ruby -I build/rel/ruby bench/ruby_bench.rb [ids] [entries] [deck]
# (defaults: 1,000,000 ids added one by one; a result of 10,000,000 entries).
# With a deck (nastran_plate_bdf plate.bdf 1010000), also the group of its
# shells built one id at a time, as scripts do, beside the bare loops.
require "benchmark"
$stdout.sync = true
require "Pelomarix"

NBR_IDS = Integer(ARGV[0] || 1_000_000)
NBR_ENTRIES = Integer(ARGV[1] || 10_000_000)
DECK = ARGV[2]

# Wall and processor time of each row: on a machine shared with other work,
# the processor time is the figure to compare.
def row(label, (wall, cpu), count)
  printf("%-44s %8.3f s %9.3f us per item (cpu %8.3f s %9.3f us)\n", label, wall,
         wall * 1e6 / count, cpu, cpu * 1e6 / count)
end

def time
  GC.start
  cpu0 = Process.clock_gettime(Process::CLOCK_PROCESS_CPUTIME_ID)
  wall = Benchmark.realtime { yield }
  [wall, Process.clock_gettime(Process::CLOCK_PROCESS_CPUTIME_ID) - cpu0]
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
# The first read merges the entries that insert left waiting: timed apart,
# so that the walks below cost only the walk.
row("first read after insert (each_key, one entry)", time { r.each_key { break } }, NBR_ENTRIES)
# Each build or walk is timed beside its plain twin in both orders (A B, then
# B A) and the best of its two times kept: the first of two builds of this
# size pays the growth of Ruby's heap, which the second reuses. then, when
# given, runs untimed here on what the work returned.
def twins(count, a, b, &after)
  best = {}
  [[a, b], [b, a]].each do |order|
    order.each do |label, work|
      out = nil
      t = time { out = work.call }
      best[label] = t if best[label].nil? || t[1] < best[label][1]
      after&.call(label, out)
    end
  end
  [a, b].each { |label, _| row(label, best[label], count) }
end

# getData holds the collector off while it builds the rows: the work that
# follows, with the rows alive, shows what is left for the first collections
# after it (printed as it runs, for both orders).
NBR_NEXT = 4_000_000
twins(NBR_ENTRIES,
      ["Result#getData", -> { r.getData }],
      ["plain Ruby: the same rows built",
       -> { Array.new(NBR_ENTRIES) { |i| [i + 1, "NONE", "NONE", "NONE", 0, 1.0] } }]) do |label, data|
  raise "wrong size" unless data.size == NBR_ENTRIES
  row("  after #{label == "Result#getData" ? "getData" : "plain rows"}: #{NBR_NEXT} small Arrays", time { NBR_NEXT.times { [1] } }, NBR_NEXT)
end
n = 0
twins(NBR_ENTRIES,
      ["Result#each", lambda do
        n = 0
        r.each { |k, v| n += 1 }
        raise "wrong walk" unless n == NBR_ENTRIES
      end],
      ["plain Ruby: the same pairs yielded", lambda do
        n = 0
        NBR_ENTRIES.times { |i| [[i + 1, "NONE", "NONE", "NONE"], [0, 1.0]].then { |k, v| n += 1 } }
        raise "wrong walk" unless n == NBR_ENTRIES
      end])

if DECK
  db = Pelomarix::NastranDb.new
  $stdout.reopen(File::NULL, "w") # the reader's lines
  db.readBdf(DECK)
  $stdout.reopen(STDERR)
  $stdout.sync = true
  n = db.NbrElements
  puts "--- the shells of a model of #{n} elements, one id at a time"
  # The same calls of the block on plain Ruby objects: what Ruby itself
  # costs, the floor of the library's calls.
  stub = Object.new
  def stub.addEntitiesByType(_type, _id) = self
  def stub.getElementDim(_id) = 2
  ids = []
  db.each_elemId { |id| ids << id }
  row("Integer#times, empty block", time { n.times { |i| } }, n)
  row("NastranDb#each_elemId, empty block", time { db.each_elemId { |id| } }, n)
  row("plain Ruby: the block's calls on a stub", time do
    ids.each { |id| stub.addEntitiesByType("Element", id) if stub.getElementDim(id) == 2 }
  end, n)
  row("NastranDb#getElementDim", time { ids.each { |id| db.getElementDim(id) } }, n)
  g = nil
  row("each_elemId: getElementDim, addEntitiesByType", time do
    g = Pelomarix::Group.new
    db.each_elemId { |id| g.addEntitiesByType("Element", id) if db.getElementDim(id) == 2 }
  end, n)
  row("getNodesAssociatedToElements and Group#+", time { g += db.getNodesAssociatedToElements(g) },
      g.NbrElements)
end
